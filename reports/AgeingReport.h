#pragma once

#include "Currency.h"
#include "ObjectCaption.h"
#include "ReportData.h"
#include "ReportRunner.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <array>

// Who owes what since when: per buyer, the amount still to be collected on the chosen day,
// split by the age of each invoice (days since its 开票日期) into 0-30, 31-60, 61-90 and over
// 90 days. An invoice is open on that day when it is dated on or before it, is not voided, and
// was not collected by then (收款 not ticked, or ticked with a collection date after the day;
// one ticked without a date counts as collected). A red-letter invoice dated by then takes its
// (negative) total off the open invoice it corrects, in that invoice's age; one correcting an
// invoice that is not open is left out. An invoice without a date counts as the oldest.
class AgeingReport {
public:
    static constexpr int Buckets = 4;

    struct Filter {
        QDate at;
        QString buyer; // empty: every buyer
    };
    struct Row {
        QString buyer;
        std::array<Currency, Buckets> amounts{};
        Currency total() const;
    };
    // One open invoice with what its red-letter invoices took off.
    struct OpenInvoice {
        QString buyer;
        QDate date; // null: unknown
        Currency amount;
    };

    static inline const QString DataSetName = QStringLiteral("账龄");
    static inline const QString TemplateName = QStringLiteral("zl.prt");
    static inline const QString Title = QStringLiteral("应收账款账龄表");
    // The bucket titles, youngest first.
    static QStringList bucketTitles();

    // The bucket of an invoice `days` old on the day (0: 0-30 ... 3: over 90); an invoice dated
    // after the day has none (-1).
    static int bucketOf(int days);
    // Sums open invoices per buyer (in pinyin order of the names) as of `at`; buyers whose
    // amounts all come to zero are left out.
    static QVector<Row> aggregate(const QVector<OpenInvoice>& invoices, QDate at);
    // The open invoices of the store as of the filter's day, red-letter invoices netted.
    static QVector<OpenInvoice> openInvoices(const QSqlDatabase& db, const Filter& filter);
    static QVector<Row> collect(const QSqlDatabase& db, const Filter& filter);

    // The rows as the template's data set: buyer, d30, d60, d90, over, total (plain decimals).
    static ReportDataSet dataSet(const QVector<Row>& rows);
    // Those columns' Chinese names, as the designer shows them.
    static ObjectCaption::ColumnNames columnNames();
    // Sets the variables `at` and `buyer`, reads the template from `folder` and binds the rows.
    // Throws DbError when the template cannot be read.
    static void prepare(ReportRunner& runner, const Filter& filter, const QString& folder,
                        const QVector<Row>& rows);
    // The rows as a workbook or text file: one line per buyer and a totals line.
    static void writeSheet(const QVector<Row>& rows, const Filter& filter, const QString& path);

    static inline const QString NoRecords = QStringLiteral("没有未收款的发票");
};
