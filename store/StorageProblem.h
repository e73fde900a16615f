#pragma once

#include <QString>

// The user's words for a failure that comes from the disk or the file system under a database
// file rather than from the file's content: a full disk, a read-only file system, a missing
// permission or folder, another program holding the file. Only a file that is damaged itself
// may be called damaged: a user told so restores an older backup and loses work.
namespace StorageProblem {

// For SQLite's result code (an extended code is fine) of a statement on `file`; empty when the
// code speaks of the statement or of the content.
QString describe(int code, const QString& file);
// The code says the file's content is damaged or not a database.
bool isDamage(int code);
// What the file system under `file` lacks for writing (full, mounted read-only); empty when
// neither.
QString ofFileSystem(const QString& file);
// Why a new file cannot be made in `folder`: missing, not a folder, no permission to write,
// read-only or full file system; empty when nothing speaks against it.
QString ofFolderForWriting(const QString& folder);
// The words for a system error number while making or writing `file`.
QString ofErrno(int error, const QString& file);

} // namespace StorageProblem
