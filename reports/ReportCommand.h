#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

// `fapiao report summary|unpaid [--from TEXT] [--to TEXT] [--buyer NAME] --pdf FILE`: the
// collection report run as the window's buttons run it (the texts stand for the two date edits,
// the name for the buyer box), its pages written to FILE. Nothing matching prints "没有记录",
// writes no file and exits 1; wrong usage exits 2; failures throw DbError.
namespace ReportCommand {

int run(const QSqlDatabase& db, const QString& folder, const QStringList& arguments,
        QTextStream& out, QTextStream& err);
QString usage();

} // namespace ReportCommand
