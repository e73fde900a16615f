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

// Removes what killed backups left in `folder` (partial copies of files whose names begin
// with `namePrefix`, and their journals); a copy still being made is left alone.
void removeLeftovers(const QString& folder, const QString& namePrefix);

// Throws DbError when `file` is not a sound database of ours (damaged, foreign, newer).
void checkCopy(const QString& file);

// checkCopy(), and the schema exactly ours: no table or column missing, no table, column,
// index, trigger or view of its own (a backup can carry code that would run in our next
// write). Throws DbError naming what differs.
void checkRestorable(const QString& file);

// Replaces the content of the database file `live` by the checked copy `backup`, first keeping
// the current content as a copy readable by its owner only in `keepAs`, or beside it under a
// numbered name when that is taken. Refused with DbError before anything changes when `backup`
// is not restorable, is `live` itself, `live` is not a database, or another connection (of
// this program or another) has it open. Returns the kept copy, empty when there was no content.
QString restore(const QString& backup, const QString& live, const QString& keepAs);

} // namespace DatabaseBackup
