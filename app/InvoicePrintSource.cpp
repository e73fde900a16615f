/*
 * Builds the input for printing one invoice, either from row sets already loaded or straight from
 * the database by cid. fromDatabase opens the title, detail and fpdz row sets, reads the detail
 * rows with readLines, turns the title row into display texts with shownHeader, and passes both to
 * assemble. The lines are summed twice: shownHeader sums them for the capital and figure amount
 * texts, and assemble sums them again for the numeric totals.
 */
#include "InvoicePrintSource.h"

#include "DbError.h"
#include "InvoiceTotals.h"
#include "InvoiceVoid.h"
#include "RowSet.h"
#include "ValueText.h"

namespace InvoicePrintSource {

namespace {

// Copies the row set's current row into a column-to-value map, the form PrintLine::fromColumns
// takes.
QHash<QString, QVariant> currentValues(const RowSet& rows) {
    QHash<QString, QVariant> values;
    for (const QString& column : rows.columns())
        values.insert(column, rows.value(column));
    return values;
}

} // namespace

QHash<QString, QString> shownHeader(const RowSet& title, const QList<PrintLine>& lines) {
    QHash<QString, QString> texts;
    for (const QString& column : title.columns())
        texts.insert(column, ValueText::display(title.value(column)));
    // 密码7 is written after the column loop, so it always ends up as the display text of 发票号码,
    // whatever value the loop copied for it.
    texts.insert(QStringLiteral("密码7"), texts.value(QStringLiteral("发票号码")));
    const PrintTotals sums = PrintTotals::sumOf(lines);
    const InvoiceTotals totals = InvoiceTotals::fromSums(sums.amount, sums.tax);
    texts.insert(QStringLiteral("大写金额"), totals.capitals);
    texts.insert(QStringLiteral("小写金额"), totals.figures);
    return texts;
}

InvoicePrintInput assemble(const QHash<QString, QString>& shownHeader,
                           const QList<PrintLine>& lines, const QString& picturePath,
                           bool printBackground) {
    InvoicePrintInput input;
    input.header = PrintHeader::fromColumns(shownHeader);
    input.lines = lines;
    input.totals = PrintTotals::sumOf(input.lines);
    input.backgroundPicturePath = picturePath;
    input.printBackground = printBackground;
    return input;
}

QList<PrintLine> readLines(RowSet& detailqry) {
    QList<PrintLine> lines;
    // A closed or empty row set gives an empty list instead of moving to a row that does not
    // exist.
    if (!detailqry.isOpen() || detailqry.isEmpty())
        return lines;
    detailqry.first();
    for (int row = 0; row < detailqry.rowCount(); ++row) {
        detailqry.moveTo(row);
        lines << PrintLine::fromColumns(currentValues(detailqry));
    }
    return lines;
}

InvoicePrintInput fromDatabase(QSqlDatabase db, qint64 cid) {
    RowSet title(db, QStringLiteral("select * from title where cid=:cid"));
    title.setParam(QStringLiteral("cid"), cid);
    title.open();
    // Checked before the void check and the other queries, so a missing cid fails with its own
    // message and nothing more is opened.
    if (title.isEmpty())
        throw DbError(QStringLiteral("没有 cid 为 %1 的发票").arg(cid));
    InvoiceVoid::refusePrinting(title);
    RowSet lines(db, QStringLiteral("select * from detail where cid=:cid order by id"));
    lines.setParam(QStringLiteral("cid"), cid);
    lines.open();
    RowSet picture(db, QStringLiteral("select * from fpdz"));
    picture.open();

    // Only the current row of fpdz is read; with no rows the path stays an empty string.
    const QString picturePath =
        picture.isEmpty() ? QString() : picture.value(QStringLiteral("fpdz")).toString();
    const QList<PrintLine> printLines = readLines(lines);
    return assemble(shownHeader(title, printLines), printLines, picturePath,
                    title.value(QStringLiteral("是否打印格式")).toBool());
}

qint64 cidOfInvoiceNumber(QSqlDatabase db, const QString& number) {
    RowSet title(db, QStringLiteral("select cid from title where 发票号码=:no"));
    title.setParam(QStringLiteral("no"), number);
    title.open();
    if (title.isEmpty())
        throw DbError(QStringLiteral("没有发票号码为 %1 的发票").arg(number));
    if (title.rowCount() > 1)
        throw DbError(QStringLiteral("发票号码 %1 有 %2 张发票，请用 --cid 指定")
                          .arg(number)
                          .arg(title.rowCount()));
    return title.value(QStringLiteral("cid")).toLongLong();
}

} // namespace InvoicePrintSource
