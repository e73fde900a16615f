/*
 * Runs the backup and restore commands on the data folder's local database, handing the copying to
 * DataBackup. Each checks its argument count first and returns 2 with a usage line when it is
 * wrong. Restore opens the database again afterwards and prints every fault its check finds, so
 * its exit code is 1 when the restored data is unsound.
 */
#include "BackupCommand.h"

#include "DataBackup.h"
#include "Database.h"

#include <QDir>

namespace BackupCommand {

int backup(const QString& dataFolder, const QStringList& arguments, QTextStream& out,
           QTextStream& err) {
    if (arguments.size() > 1) {
        err << QStringLiteral("用法: fapiao backup [文件]\n");
        return 2;
    }
    Database db(dataFolder, Database::Creation::ExistingOnly);
    // With no argument, arguments.value(0) is an empty text, and DataBackup then chooses the dated
    // default path.
    const QString file = DataBackup::backup(db.connection(), dataFolder, arguments.value(0));
    out << QStringLiteral("已备份并检查：%1\n").arg(QDir::toNativeSeparators(file));
    return 0;
}

int restore(const QString& dataFolder, const QStringList& arguments, QTextStream& out,
            QTextStream& err) {
    if (arguments.size() != 1) {
        err << QStringLiteral("用法: fapiao restore 备份文件\n");
        return 2;
    }
    const QString kept = DataBackup::restore(dataFolder, arguments.first());
    // An older backup is brought up to the current version here, and checked once more.
    Database db(dataFolder, Database::Creation::ExistingOnly);
    const QStringList faults = db.check();
    for (const QString& fault : faults)
        err << fault << '\n';
    out << QStringLiteral("已恢复：%1\n").arg(QDir::toNativeSeparators(arguments.first()));
    if (!kept.isEmpty())
        out << QStringLiteral("恢复前的数据保存在：%1\n").arg(QDir::toNativeSeparators(kept));
    return faults.isEmpty() ? 0 : 1;
}

} // namespace BackupCommand
