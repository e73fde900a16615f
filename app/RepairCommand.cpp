/*
 * Runs the repair command. It lists the faults found through a store opened read-only, then
 * reopens the store with ExistingOnly to mend them, but only after a yes or --yes.
 */
#include "RepairCommand.h"

#include "DataRepair.h"

#include <iostream>
#include <string>

namespace RepairCommand {

namespace {

bool userAgrees(QTextStream& out) {
    out << QStringLiteral("是否修复以上问题？输入 y 修复：") << Qt::flush;
    std::string line;
    // The end of standard input counts as no.
    if (!std::getline(std::cin, line))
        return false;
    const QString answer = QString::fromStdString(line).trimmed().toLower();
    return answer == u"y" || answer == u"yes" || answer == u"是";
}

} // namespace

int run(const OpenStore& openStore, const QStringList& arguments, QTextStream& out,
        QTextStream& err) {
    // The only accepted non-empty argument list is exactly --yes. Anything else is a usage error
    // with exit code 2.
    const bool yes = arguments == QStringList{QStringLiteral("--yes")};
    if (!arguments.isEmpty() && !yes) {
        err << QStringLiteral("用法: fapiao repair [--yes]\n");
        return 2;
    }
    std::unique_ptr<Database> db = openStore(Database::Creation::ReadOnly);
    db->requireCurrentSchema();
    const QStringList faults = DataRepair(db->connection()).faults();
    if (faults.isEmpty()) {
        out << QStringLiteral("没有发现需要修复的问题。\n");
        return 0;
    }
    for (const QString& fault : faults)
        out << fault << '\n';
    if (!yes && !userAgrees(out)) {
        out << QStringLiteral("\n没有修复。\n");
        return 1;
    }
    // The read-only store is released before the store is opened again, so the two are never open
    // at the same time.
    db.reset();
    db = openStore(Database::Creation::ExistingOnly);
    for (const QString& done : DataRepair(db->connection()).mend())
        out << done << '\n';
    return 0;
}

} // namespace RepairCommand
