/*
 * Names, makes and restores backups of the folder's local database, kept under 备份 in the data
 * folder. backup first clears what killed runs left, picks a timestamped default name when none is
 * given, and lets DatabaseBackup copy and check. restore keeps the replaced file under a 恢复前 name,
 * then opens the restored data and rebuilds its search index when that index has faults.
 */
#include "DataBackup.h"

#include "ConnectionDescription.h"
#include "Database.h"
#include "DatabaseBackup.h"
#include "TitleSearchIndex.h"

#include <QDir>
#include <QFile>

namespace DataBackup {

namespace {

QString stamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Copies of the data are as private as the data.
QString inBackupFolder(const QString& dataFolder, const QString& name) {
    const QString folder = backupFolder(dataFolder);
    QDir().mkpath(folder);
    // Set on every call, so a backup folder made earlier with wider rights is narrowed as well.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(folder).filePath(name);
}

const QString BackupNamePrefix = QStringLiteral("kolu-");

} // namespace

QString backupFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("备份"));
}

QString defaultPath(const QString& dataFolder, const QDateTime& when) {
    return inBackupFolder(dataFolder, BackupNamePrefix + QStringLiteral("%1.mdb").arg(stamp(when)));
}

QString replacedPath(const QString& dataFolder, const QDateTime& when) {
    // Unlike defaultPath, this does not make the folder or set its rights.
    return QDir(backupFolder(dataFolder))
        .filePath(BackupNamePrefix + QStringLiteral("恢复前-%1.mdb").arg(stamp(when)));
}

void removeLeftovers(const QString& dataFolder) {
    DatabaseBackup::removeLeftovers(backupFolder(dataFolder), BackupNamePrefix);
}

QString backup(const QSqlDatabase& db, const QString& dataFolder, const QString& file) {
    removeLeftovers(dataFolder);
    const QString target =
        file.isEmpty() ? defaultPath(dataFolder, QDateTime::currentDateTime()) : file;
    DatabaseBackup::copyTo(db, target);
    return target;
}

QString restore(const QString& dataFolder, const QString& file) {
    const QString keptAs = replacedPath(dataFolder, QDateTime::currentDateTime());
    const QString live = QDir(dataFolder).filePath(ConnectionDescription::DatabaseFileName);
    const QString kept = DatabaseBackup::restore(file, live, keptAs);
    // The search index is made from the invoices: one a backup brought emptied or damaged is
    // made again rather than refusing the backup.
    const Database restored(dataFolder, Database::Creation::ExistingOnly);
    if (!TitleSearchIndex::faults(restored.connection()).isEmpty())
        TitleSearchIndex::rebuild(restored.connection());
    return kept;
}

bool noBackupOn(const QString& dataFolder, const QDate& day) {
    // Only default-named backups match: kolu-, the day's yyyyMMdd, then a dash. The 恢复前 copies
    // never match, since what follows kolu- in their names is not the date.
    const QString pattern = QStringLiteral("kolu-%1-*.mdb").arg(day.toString(u"yyyyMMdd"));
    return QDir(backupFolder(dataFolder)).entryList({pattern}, QDir::Files).isEmpty();
}

} // namespace DataBackup
