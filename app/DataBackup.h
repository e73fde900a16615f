#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Backups of the data folder's database: made while the program runs, checked, kept in the
// folder "备份" of the data folder under names that carry the date and time.
namespace DataBackup {

QString backupFolder(const QString& dataFolder);
// "备份/kolu-20261212-153000.mdb" in the data folder.
QString defaultPath(const QString& dataFolder, const QDateTime& when);
// Where restoring keeps the content it replaces: "备份/kolu-恢复前-20261212-153000.mdb".
QString replacedPath(const QString& dataFolder, const QDateTime& when);

// Removes what killed backups left in the backup folder.
void removeLeftovers(const QString& dataFolder);

// Makes a checked copy of `db` at `file` (the default path when empty) and returns its path.
QString backup(const QSqlDatabase& db, const QString& dataFolder, const QString& file = {});
// Puts the backup `file` in place of the data folder's database, keeping the current one as a
// dated copy, and brings it up to the current version with its search index sound. Refused
// while the database is open anywhere. Returns the kept copy's path, empty when the folder had
// no database yet.
QString restore(const QString& dataFolder, const QString& file);

// True when no backup in the default place was made on `day`.
bool noBackupOn(const QString& dataFolder, const QDate& day);

} // namespace DataBackup
