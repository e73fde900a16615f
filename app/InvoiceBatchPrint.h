#pragma once

#include "PrintLayout.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class RowSet;

// Printing several stored invoices in one layout, for the register's list and the command
// line's "print --layout L --search TEXT --pdf F". Voided invoices are left out.
namespace InvoiceBatchPrint {

// The cids of every invoice the register's search finds for `text` (all invoices when it is
// empty), in the register's order.
QList<qint64> cidsOfSearch(QSqlDatabase db, const QString& text);
// The cids of every row of an open invoice list, reading any rows not yet read.
QList<qint64> cidsOf(RowSet& titleqry);
// The cids of the invoices dated from `from` to `to` (both included), in the register's order.
QList<qint64> cidsDated(QSqlDatabase db, QDate from, QDate to);

} // namespace InvoiceBatchPrint
