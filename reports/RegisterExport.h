#pragma once

#include "RowSet.h"
#include "SheetWriter.h"

#include <QSqlDatabase>
#include <QString>

// The invoice list as the register shows it (its search and its sort) written to a spreadsheet:
// one row per invoice with the list's columns, and one row per goods line (a second sheet of a
// workbook, or instead of the invoices in a text file), each table closed by a totals row.
// The rows are read once from the database in the list's order and written as they come, so
// memory does not grow with the list.
class RegisterExport {
public:
    struct Options {
        SheetWriter::Format format = SheetWriter::Format::Xlsx;
        bool linesInstead = false; // a text file holds one table: the goods lines
    };
    struct Result {
        qint64 invoices = 0;
        qint64 lines = 0;
    };

    // `list` is the invoice list's listing() (a row set on title). Throws DbError naming the
    // file or the value that could not be read; the file then stays as it was.
    static Result run(const QSqlDatabase& db, const RowSet::Listing& list, const QString& path,
                      const Options& options);
    // The statements the tables are read with (the invoices, then the goods lines), in this
    // engine's SQL with the listing's values; for comparisons with other tools.
    static QStringList statements(const QSqlDatabase& db, const RowSet::Listing& list);
};
