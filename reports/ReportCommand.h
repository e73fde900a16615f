#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

// `fapiao report summary|unpaid [--from TEXT] [--to TEXT] [--buyer NAME] --pdf FILE`: the
// collection report run as the window's buttons run it (the texts stand for the two date edits,
// the name for the buyer box), its pages written to FILE. Nothing matching prints "没有记录",
// writes no file and exits 1; wrong usage exits 2; failures throw DbError.
// `fapiao report ageing [--at DATE] [--buyer NAME] --pdf FILE | --xlsx FILE | --csv FILE`: the
// ageing report as of the day (default today), through its template to PDF or as a table to a
// workbook or a .csv file; no open invoice prints "没有未收款的发票" and exits 1.
namespace ReportCommand {

int run(const QSqlDatabase& db, const QString& folder, const QStringList& arguments,
        QTextStream& out, QTextStream& err);
QString usage();

} // namespace ReportCommand
