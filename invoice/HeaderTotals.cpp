/*
 * Keeps each header's stored totals (大写金额, 小写金额) in line with what its detail lines add up to, and
 * finds the headers where they differ. setFromLines reads the header by cid, sums its lines
 * through ofLines, writes both totals back and announces the change to title. mismatches runs one
 * query over every header that is not voided, with its line sums worked out by the database, and
 * checks each row with sound. Money read from storage goes through money, and line sums go through
 * InvoiceTotals::fromSums in both paths.
 */
#include "HeaderTotals.h"

#include "DbError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "StoreChange.h"
#include "ValueCodec.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString Capitals = QStringLiteral("大写金额");
const QString Figures = QStringLiteral("小写金额");

// A null stored value gives a default Currency instead of going through a converted null.
Currency money(const QVariant& stored) {
    const QVariant v = ValueCodec::fromStorage(stored, ColumnType::Currency);
    return v.isNull() ? Currency() : v.value<Currency>();
}

// When both totals are null, the header is sound only if its lines come to 0 fen. Otherwise 小写金额
// must be present and equal the line total to the fen, and the 大写金额 text must match the capitals
// of the lines.
bool sound(const QVariant& capitals, const QVariant& figures, const InvoiceTotals& lines) {
    if (capitals.isNull() && figures.isNull())
        return lines.fen == 0;
    return !figures.isNull() && money(figures) == Currency::fromFen(lines.fen) &&
           capitals.toString() == lines.capitals;
}

} // namespace

std::optional<InvoiceTotals> HeaderTotals::setFromLines(qint64 cid) const {
    const SqlDialect dialect = SqlDialect::forDatabase(db_);
    QSqlQuery header =
        SqlCommand::run(db_,
                        dialect.selectByKey(QStringLiteral("title"), {QStringLiteral("cid")},
                                            QStringLiteral("cid"), true),
                        {cid});
    // No header row means nothing is written or announced, and the caller receives nullopt.
    if (!header.next())
        return std::nullopt;
    // Releases the header query's result before the update runs on the same connection.
    header.finish();
    const InvoiceTotals totals = ofLines(cid);
    SqlCommand::run(db_,
                    QStringLiteral("update title set 大写金额 = ?, 小写金额 = ? where cid = ?"),
                    {totals.capitals, totals.figures, cid})
        .finish();
    StoreChange{QStringLiteral("title"), cid}.announce(db_);
    return totals;
}

InvoiceTotals HeaderTotals::ofLines(qint64 cid) const {
    QSqlQuery lines =
        SqlCommand::run(db_, QStringLiteral("select 金额, 税额 from detail where cid = ?"), {cid});
    Currency amounts;
    Currency taxes;
    while (lines.next()) {
        amounts += money(lines.value(0));
        taxes += money(lines.value(1));
    }
    return InvoiceTotals::fromSums(amounts, taxes);
}

// The lines are summed by the database in whole ten-thousandths (exact on both engines), and
// the headers are streamed, so a large file costs one pass and little memory.
QVector<HeaderTotals::Mismatch> HeaderTotals::mismatches() const {
    // Forward-only, so rows already checked are not kept while the headers stream past.
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // Sums are taken as whole ten-thousandths, so 12.345 becomes 123450. A header without lines
    // gets null sums from the left join, which toLongLong reads as 0. A header whose 作废 is null
    // counts as not voided.
    const QString sql = QStringLiteral(
        "select t.cid, t.发票号码, t.大写金额, t.小写金额, l.amounts, l.taxes from title t "
        "left join (select cid, sum(cast(round(金额 * 10000) as bigint)) as amounts, "
        "sum(cast(round(税额 * 10000) as bigint)) as taxes from detail group by cid) l "
        "on l.cid = t.cid where t.作废 is null or t.作废 = false order by t.cid");
    if (!q.exec(sql))
        throw DbError(QStringLiteral("数据库操作失败：%1\n语句：%2")
                          .arg(q.lastError().text().trimmed(), sql));
    QVector<Mismatch> found;
    while (q.next()) {
        const InvoiceTotals lines =
            InvoiceTotals::fromSums(Currency::fromUnits(q.value(4).toLongLong()),
                                    Currency::fromUnits(q.value(5).toLongLong()));
        const QVariant figures = q.value(3);
        // A null stored 小写金额 is reported as an empty string, and any other value is reported
        // formatted with two decimals.
        if (!sound(q.value(2), figures, lines))
            found << Mismatch{q.value(0).toLongLong(), q.value(1).toString(),
                              figures.isNull() ? QString() : money(figures).toFixed2(),
                              q.value(2).toString(), lines};
    }
    return found;
}
