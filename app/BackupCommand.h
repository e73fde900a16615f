#pragma once

#include <QStringList>
#include <QTextStream>

// The commands "backup [FILE]" and "restore FILE" on the data folder's database.
namespace BackupCommand {

int backup(const QString& dataFolder, const QStringList& arguments, QTextStream& out,
           QTextStream& err);
int restore(const QString& dataFolder, const QStringList& arguments, QTextStream& out,
            QTextStream& err);

} // namespace BackupCommand
