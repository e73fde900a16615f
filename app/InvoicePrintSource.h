#pragma once

#include "InvoicePrintInput.h"

#include <QSqlDatabase>

class RowSet;

// Gathers what an invoice print needs. The window and the command line take the same way: the
// header texts as the editor shows them, the lines as the line row set holds them.
namespace InvoicePrintSource {

// The print input from the header's shown texts (keyed by column name), the lines (read first,
// so a line edit they post is in the shown totals) and the background picture path and flag.
InvoicePrintInput assemble(const QHash<QString, QString>& shownHeader,
                           const QList<PrintLine>& lines, const QString& picturePath,
                           bool printBackground);

// The header texts the editor shows for the current row of `title` and its `lines`: each column
// as its edit box displays it, cipher line 7 showing the invoice number whatever 密码7 holds, and
// the totals of the lines in capitals and in figures.
QHash<QString, QString> shownHeader(const RowSet& title, const QList<PrintLine>& lines);

// The lines in the line editor's order. Walks the row set from the first line to the last, so
// an edit in progress is posted and the last line is current afterwards.
QList<PrintLine> readLines(RowSet& detailqry);

// The stored invoice `cid`, its lines, the background picture path and flag.
InvoicePrintInput fromDatabase(QSqlDatabase db, qint64 cid);
// The cid of the invoice with this number; DbError when there is none or more than one.
qint64 cidOfInvoiceNumber(QSqlDatabase db, const QString& number);

} // namespace InvoicePrintSource
