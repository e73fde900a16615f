/*
 * Builds an ageing of unpaid amounts per buyer at a cut-off date. openInvoices selects rows of
 * title that are not voided, not red-letter, issued by the cut-off and unpaid at it. It adds to
 * each invoice's amount the amounts of red-letter invoices issued by then that point to it.
 * aggregate files each invoice into one of four day buckets by its age at the cut-off, sums per
 * buyer, drops buyers whose buckets are all zero and sorts by pinyin. collect chains the two. The
 * rows then go either through dataSet and prepare to a report template, or through writeSheet to
 * an xlsx or csv file, each with a total column.
 */
#include "AgeingReport.h"

#include "DateText.h"
#include "DbError.h"
#include "PinyinCollation.h"
#include "SheetWriter.h"
#include "SqlCommand.h"
#include "ValueCodec.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <climits>

namespace {

// A null 作废 counts as not voided.
const QString NotVoided = QStringLiteral("(作废 = false or 作废 is null)");

// Invoices that are not red-letter ones, open on :at.
const QString OpenSql =
    QStringLiteral("select cid, 购货单位名称, 开票日期, 小写金额 from title where ") + NotVoided +
    QStringLiteral(" and 正数发票cid is null and (开票日期 <= :at or 开票日期 is null)"
                   " and (是否收款 = false or 是否收款 is null or 收款日期 > :at)");
// Appended only when a buyer is filtered; the match is exact.
const QString BuyerLine = QStringLiteral(" and 购货单位名称 = :buyer");
// Red-letter invoices issued by :at, with the invoice each corrects.
const QString CreditSql = QStringLiteral("select 正数发票cid, 小写金额 from title where ") +
                          NotVoided +
                          QStringLiteral(" and 正数发票cid is not null and 开票日期 <= :at");

// Shown in place of an empty buyer in both the report data and the sheet.
const QString NoBuyer = QStringLiteral("（未填购货单位）");

// Data set keys in the order dataSet writes each row: buyer, the bucket amounts, total.
// columnNames pairs them by index with the captions.
const QStringList Columns = {QStringLiteral("buyer"), QStringLiteral("d30"),
                             QStringLiteral("d60"),   QStringLiteral("d90"),
                             QStringLiteral("over"),  QStringLiteral("total")};

} // namespace

Currency AgeingReport::Row::total() const {
    Currency sum;
    for (Currency c : amounts)
        sum += c;
    return sum;
}

QStringList AgeingReport::bucketTitles() {
    return {QStringLiteral("0-30天"), QStringLiteral("31-60天"), QStringLiteral("61-90天"),
            QStringLiteral("90天以上")};
}

// Days since issue at the cut-off: 0 and 30 give bucket 0, 31 gives 1, 61 gives 2, 91 and more
// give 3. Negative days, i.e. issued after the cut-off, give -1 and the invoice is skipped.
int AgeingReport::bucketOf(int days) {
    if (days < 0)
        return -1;
    if (days <= 30)
        return 0;
    if (days <= 60)
        return 1;
    return days <= 90 ? 2 : 3;
}

QVector<AgeingReport::Row> AgeingReport::aggregate(const QVector<OpenInvoice>& invoices, QDate at) {
    QHash<QString, Row> byBuyer;
    for (const OpenInvoice& invoice : invoices) {
        // An invoice without a date counts as INT_MAX days and lands in the oldest bucket. The min
        // before the cast keeps very long spans from overflowing int.
        const qint64 days = invoice.date.isNull() ? INT_MAX : invoice.date.daysTo(at);
        const int bucket = bucketOf(int(std::min<qint64>(days, INT_MAX)));
        if (bucket < 0)
            continue;
        // operator[] creates an empty row for a buyer's first invoice, so all invoices with an
        // empty buyer share one row.
        Row& row = byBuyer[invoice.buyer];
        row.buyer = invoice.buyer;
        row.amounts[bucket] += invoice.amount;
    }
    QVector<Row> rows;
    // Drops buyers whose every bucket is zero, e.g. one whose only invoice was fully cancelled by
    // a red-letter credit.
    for (const Row& row : std::as_const(byBuyer))
        if (std::any_of(row.amounts.begin(), row.amounts.end(),
                        [](Currency c) { return c != Currency(); }))
            rows << row;
    const QCollator& collator = PinyinCollation::collator();
    // Needed because QHash iteration order is arbitrary.
    std::sort(rows.begin(), rows.end(),
              [&](const Row& a, const Row& b) { return collator.compare(a.buyer, b.buyer) < 0; });
    return rows;
}

QVector<AgeingReport::OpenInvoice> AgeingReport::openInvoices(const QSqlDatabase& db,
                                                              const Filter& filter) {
    QVariantHash params{{QStringLiteral("at"), filter.at}};
    QHash<qint64, Currency> credits;
    // Credits are summed per corrected invoice, so two red-letter invoices against one invoice
    // both count.
    for (QSqlQuery q = SqlCommand::select(db, CreditSql, params); q.next();)
        credits[q.value(0).toLongLong()] += ValueCodec::money(q.value(1));
    QString sql = OpenSql;
    if (!filter.buyer.isEmpty()) {
        sql += BuyerLine;
        params.insert(QStringLiteral("buyer"), filter.buyer);
    }
    QVector<OpenInvoice> open;
    for (QSqlQuery q = SqlCommand::select(db, sql, params); q.next();) {
        const QVariant date = ValueCodec::fromStorage(q.value(2), ColumnType::Date);
        // A null buyer becomes an empty string and is shown later as NoBuyer. An invoice with no
        // credits gets a default Currency from value().
        open.append({q.value(1).isNull() ? QString() : q.value(1).toString(), date.toDate(),
                     ValueCodec::money(q.value(3)) + credits.value(q.value(0).toLongLong())});
    }
    return open;
}

QVector<AgeingReport::Row> AgeingReport::collect(const QSqlDatabase& db, const Filter& filter) {
    return aggregate(openInvoices(db, filter), filter.at);
}

ReportDataSet AgeingReport::dataSet(const QVector<Row>& rows) {
    ReportDataSet set;
    set.columns = Columns;
    for (const Row& row : rows) {
        QStringList values{row.buyer.isEmpty() ? NoBuyer : row.buyer};
        for (Currency c : row.amounts)
            values << c.toPlainString();
        values << row.total().toPlainString();
        set.rows << values;
    }
    return set;
}

ObjectCaption::ColumnNames AgeingReport::columnNames() {
    // Captions in the same order as Columns: buyer, the four bucket titles, total.
    const QStringList names = QStringList{QStringLiteral("购货单位")} << bucketTitles()
                                                                      << QStringLiteral("合计");
    ObjectCaption::ColumnNames out;
    for (int i = 0; i < Columns.size(); ++i)
        out.insert(ObjectCaption::columnKey(DataSetName, Columns[i]), names[i]);
    return out;
}

void AgeingReport::prepare(ReportRunner& runner, const Filter& filter, const QString& folder,
                           const QVector<Row>& rows) {
    // Template variables: the cut-off as short text and the buyer filter, with 全部 when none is
    // set.
    runner.setVariable(QStringLiteral("at"), DateText::toShortText(filter.at));
    runner.setVariable(QStringLiteral("buyer"),
                       filter.buyer.isEmpty() ? QStringLiteral("全部") : filter.buyer);
    runner.setReportFile(QDir(folder).filePath(TemplateName));
    runner.setDataSet(DataSetName, dataSet(rows));
}

void AgeingReport::writeSheet(const QVector<Row>& rows, const Filter& filter, const QString& path) {
    const std::optional<SheetWriter::Format> format = SheetWriter::formatOf(path);
    // The extension decides the format; any other extension is rejected with a DbError before
    // anything is written.
    if (!format)
        throw DbError(
            QStringLiteral("“%1”不是 .xlsx 或 .csv 文件。").arg(QDir::toNativeSeparators(path)));
    QVector<SheetColumn> columns{{QStringLiteral("购货单位"), SheetColumn::Kind::Text, 30}};
    const QStringList titles = bucketTitles() << QStringLiteral("合计");
    for (const QString& title : titles)
        columns << SheetColumn{title, SheetColumn::Kind::Money, 14};
    const auto out = SheetWriter::create(*format, path);
    out->beginSheet(Title, columns);
    // Per-bucket sums over all rows, written as the totals row.
    std::array<Currency, Buckets> sums{};
    // Builds one line: a label, each bucket amount, then their sum. The same helper serves data
    // rows and the totals row, so the totals row ends with the grand total.
    auto cells = [](const QString& first, const std::array<Currency, Buckets>& amounts) {
        QVariantList values{first};
        Currency total;
        for (Currency c : amounts) {
            values << QVariant::fromValue(c);
            total += c;
        }
        return values << QVariant::fromValue(total);
    };
    for (const Row& row : rows) {
        out->writeRow(cells(row.buyer.isEmpty() ? NoBuyer : row.buyer, row.amounts));
        for (int b = 0; b < Buckets; ++b)
            sums[b] += row.amounts[b];
    }
    out->writeTotals(
        cells(QStringLiteral("合计（截至 %1）").arg(filter.at.toString(Qt::ISODate)), sums));
    out->commit();
}
