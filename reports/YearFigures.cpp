/*
 * Computes invoiced and collected totals per month from the title table, and the buyers owing most
 * from the ageing report's rows. months() lays out count empty months from the first day of
 * firstMonth's month. sumByMonth then runs one query per figure over the whole span. It adds each
 * row's amount to the month monthIndex picks, and a member pointer chooses whether the invoiced or
 * the collected field is filled.
 */
#include "YearFigures.h"

#include "AgeingReport.h"
#include "SqlCommand.h"
#include "ValueCodec.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString InvoicedSql =
    QStringLiteral("select 开票日期, 小写金额 from title where (作废 = false or 作废 is null)"
                   " and 开票日期 >= :first and 开票日期 < :end");
const QString CollectedSql =
    QStringLiteral("select 收款日期, 小写金额 from title where (作废 = false or 作废 is null)"
                   " and 是否收款 = true and 收款日期 >= :first and 收款日期 < :end");

// Adds each row's amount (second column) to the month of its date (first column).
void sumByMonth(const QSqlDatabase& db, const QString& sql, QVector<YearFigures::Month>& months,
                Currency YearFigures::Month::*into) {
    const QDate first = months.first().first;
    // The span's end is exclusive: from 2025-04-01, twelve months end before 2026-04-01.
    const QVariantHash params{{QStringLiteral("first"), first},
                              {QStringLiteral("end"), first.addMonths(int(months.size()))}};
    for (QSqlQuery q = SqlCommand::select(db, sql, params); q.next();) {
        const QDate date = ValueCodec::fromStorage(q.value(0), ColumnType::Date).toDate();
        // A date that does not decode is invalid, so monthIndex returns -1 and the row is skipped.
        const int i = YearFigures::monthIndex(first, date, int(months.size()));
        if (i >= 0)
            months[i].*into += ValueCodec::money(q.value(1));
    }
}

} // namespace

QDate YearFigures::lastTwelveMonths(QDate today) {
    // On 2026-03-17 the month's first day is 2026-03-01, and eleven months back gives 2025-04-01.
    return QDate(today.year(), today.month(), 1).addMonths(-11);
}

int YearFigures::monthIndex(QDate firstMonth, QDate date, int count) {
    if (!date.isValid())
        return -1;
    // Counts whole months apart: first 2025-04 and date 2026-03 give 12 + 3 - 4 = 11, the last of
    // twelve.
    const int i = (date.year() - firstMonth.year()) * 12 + date.month() - firstMonth.month();
    return i >= 0 && i < count ? i : -1;
}

QVector<YearFigures::Month> YearFigures::months(const QSqlDatabase& db, QDate firstMonth,
                                                int count) {
    QVector<Month> months;
    const QDate first(firstMonth.year(), firstMonth.month(), 1);
    for (int i = 0; i < count; ++i)
        months.append({first.addMonths(i), {}, {}});
    // A count of zero or less returns no months and runs no query, since sumByMonth reads
    // months.first().
    if (months.isEmpty())
        return months;
    sumByMonth(db, InvoicedSql, months, &Month::invoiced);
    sumByMonth(db, CollectedSql, months, &Month::collected);
    return months;
}

QVector<YearFigures::Debtor> YearFigures::topDebtors(const QSqlDatabase& db, QDate at, int count) {
    QVector<Debtor> debtors;
    for (const AgeingReport::Row& row : AgeingReport::collect(db, {at, {}}))
        if (row.total() > Currency())
            debtors.append({row.buyer, row.total()});
    // stable_sort keeps the ageing report's order among equal amounts before the list is cut to
    // count.
    std::stable_sort(debtors.begin(), debtors.end(),
                     [](const Debtor& a, const Debtor& b) { return a.unpaid > b.unpaid; });
    if (debtors.size() > count)
        debtors.resize(count);
    return debtors;
}
