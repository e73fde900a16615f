#pragma once

#include <QStringList>
#include <QTextStream>

class Database;

// fapiao repair [--yes]: tells what the repair steps find and mends it after the user agrees
// (a "y" line on standard input, or --yes given).
namespace RepairCommand {

int run(Database& db, const QStringList& arguments, QTextStream& in, QTextStream& out,
        QTextStream& err);

} // namespace RepairCommand
