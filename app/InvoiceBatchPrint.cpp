/*
 * Collects invoice cids for batch printing from the register's invoice query. It reads every row,
 * skips those whose 作废 column is true, and keeps the rest in the query's order.
 */
#include "InvoiceBatchPrint.h"

#include "InvoiceSearch.h"
#include "RowSet.h"

namespace InvoiceBatchPrint {

namespace {
// A voided invoice is not printed; a batch passes over it.
bool voided(const RowSet& titleqry, int row) {
    return titleqry.value(row, QStringLiteral("作废")).toBool();
}
} // namespace

QList<qint64> cidsOf(RowSet& titleqry) {
    // fetchAll comes first so that rowCount covers every row, not only the rows read so far.
    titleqry.fetchAll();
    QList<qint64> cids;
    cids.reserve(titleqry.rowCount());
    for (int row = 0; row < titleqry.rowCount(); ++row)
        if (!voided(titleqry, row))
            cids.append(titleqry.value(row, QStringLiteral("cid")).toLongLong());
    return cids;
}

QList<qint64> cidsOfSearch(QSqlDatabase db, const QString& text) {
    RowSet titleqry(db, InvoiceSearch::initialSql());
    // An empty text opens the initial query as it is; any other text runs the register's search on
    // it.
    if (text.isEmpty())
        titleqry.open();
    else
        InvoiceSearch::run(titleqry, db, text);
    return cidsOf(titleqry);
}

QList<qint64> cidsDated(QSqlDatabase db, QDate from, QDate to) {
    RowSet titleqry(db, InvoiceSearch::initialSql());
    titleqry.open();
    titleqry.fetchAll();
    QList<qint64> cids;
    for (int row = 0; row < titleqry.rowCount(); ++row) {
        const QDate date = titleqry.value(row, QStringLiteral("开票日期")).toDate();
        // Rows without a valid 开票日期 are never included, whatever the range.
        if (date.isValid() && date >= from && date <= to && !voided(titleqry, row))
            cids.append(titleqry.value(row, QStringLiteral("cid")).toLongLong());
    }
    return cids;
}

} // namespace InvoiceBatchPrint
