#pragma once

#include <QSqlDatabase>
#include <QString>

// Copies of the database file made and put back with SQLite's online backup, so a copy is
// consistent even while this or another program writes, and putting one back is a single
// transaction of the live file: a crash midway leaves the old content.
namespace DatabaseBackup {

// Writes a checked copy of the open database to `target`, which must not exist yet. The copy
// is made beside the target under a temporary name and renamed only once it has passed the
// check, so `target` is never a partial copy. Throws DbError naming the file.
void copyTo(const QSqlDatabase& source, const QString& target);

// Throws DbError when `file` is not a sound database of ours (damaged, foreign, newer).
void checkCopy(const QString& file);

// Replaces the content of the database file `live` by the checked copy `backup`, first keeping
// the current content as a copy in `keepAs` (when there is content). Refused with DbError when
// another connection, of this program or another, has `live` open. Returns whether there was
// content to keep.
bool restore(const QString& backup, const QString& live, const QString& keepAs);

} // namespace DatabaseBackup
