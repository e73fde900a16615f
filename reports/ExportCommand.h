#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

// `fapiao export [--search TEXT] [--sort COLUMN [--desc]] [--lines] --xlsx FILE | --csv FILE`:
// the invoices `list` shows for the same search and sort, written as the register's export
// writes them (a workbook with the invoices and their goods lines; a text file with the
// invoices, or with --lines the goods lines). Wrong usage exits 2; failures throw DbError.
namespace ExportCommand {

int run(const QSqlDatabase& db, const QStringList& arguments, QTextStream& out, QTextStream& err);
QString usage();

} // namespace ExportCommand
