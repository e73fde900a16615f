#include "RepairCommand.h"

#include "DataRepair.h"
#include "Database.h"

namespace RepairCommand {

namespace {

bool agrees(const QString& answer) {
    const QString a = answer.trimmed().toLower();
    return a == u"y" || a == u"yes" || a == QStringLiteral("是");
}

} // namespace

int run(Database& db, const QStringList& arguments, QTextStream& in, QTextStream& out,
        QTextStream& err) {
    const bool yes = arguments == QStringList{QStringLiteral("--yes")};
    if (!arguments.isEmpty() && !yes) {
        err << QStringLiteral("用法: fapiao repair [--yes]\n");
        return 2;
    }
    const QStringList found = DataRepair::findings(db);
    if (found.isEmpty()) {
        out << QStringLiteral("没有发现需要修复的问题。\n");
        return 0;
    }
    for (const QString& line : found)
        out << line << '\n';
    if (!yes) {
        out << QStringLiteral("要修复以上问题吗？输入 y 并回车确认：");
        out.flush();
        if (!agrees(in.readLine())) {
            out << QStringLiteral("\n没有修改任何数据。\n");
            return 1;
        }
    }
    for (const QString& mended : DataRepair::mend(db))
        out << QStringLiteral("已修复：%1\n").arg(mended);
    return 0;
}

} // namespace RepairCommand
