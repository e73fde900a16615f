#include "DataBackup.h"

#include "ConnectionDescription.h"
#include "DatabaseBackup.h"

#include <QDir>

namespace DataBackup {

namespace {

QString stamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString inBackupFolder(const QString& dataFolder, const QString& name) {
    QDir().mkpath(backupFolder(dataFolder));
    return QDir(backupFolder(dataFolder)).filePath(name);
}

} // namespace

QString backupFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("备份"));
}

QString defaultPath(const QString& dataFolder, const QDateTime& when) {
    return inBackupFolder(dataFolder, QStringLiteral("kolu-%1.mdb").arg(stamp(when)));
}

QString replacedPath(const QString& dataFolder, const QDateTime& when) {
    return inBackupFolder(dataFolder, QStringLiteral("kolu-恢复前-%1.mdb").arg(stamp(when)));
}

QString backup(const QSqlDatabase& db, const QString& dataFolder, const QString& file) {
    const QString target =
        file.isEmpty() ? defaultPath(dataFolder, QDateTime::currentDateTime()) : file;
    DatabaseBackup::copyTo(db, target);
    return target;
}

QString restore(const QString& dataFolder, const QString& file) {
    const QString keptAs = replacedPath(dataFolder, QDateTime::currentDateTime());
    const QString live = QDir(dataFolder).filePath(ConnectionDescription::DatabaseFileName);
    return DatabaseBackup::restore(file, live, keptAs) ? keptAs : QString();
}

bool noBackupOn(const QString& dataFolder, const QDate& day) {
    const QString pattern = QStringLiteral("kolu-%1-*.mdb").arg(day.toString(u"yyyyMMdd"));
    return QDir(backupFolder(dataFolder)).entryList({pattern}, QDir::Files).isEmpty();
}

} // namespace DataBackup
