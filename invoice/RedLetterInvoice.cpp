/*
 * Makes red-letter invoices and reads their links to originals through 正数发票cid on title. create()
 * checks the original, then has InvoiceWriter::copy make the copy. In the same transaction,
 * through the finish callback, negateCopy negates the lines, recomputes the header totals, clears
 * the cipher lines and remarks, writes the reference and sets the link. creditsOf() and linkText()
 * leave voided red-letter invoices out; concern() builds on creditsOf().
 */
#include "RedLetterInvoice.h"

#include "DbError.h"
#include "HeaderTotals.h"
#include "InvoiceWriter.h"
#include "SqlCommand.h"
#include "ValueCodec.h"

#include <QSqlQuery>

// Example: code "1100" and number "0123" give "对应正数发票代码:1100 号码:0123".
QString RedLetterInvoice::reference(const QString& code, const QString& number) {
    return QStringLiteral("对应正数发票代码:%1 号码:%2").arg(code, number);
}

RedLetterInvoice::Header RedLetterInvoice::header(qint64 cid) const {
    QSqlQuery q = SqlCommand::run(
        db_,
        QStringLiteral("select 发票号码, oth1, 密码8, 作废, 正数发票cid from title where cid = ?"),
        {cid});
    if (!q.next())
        throw DbError(QStringLiteral("这张发票已被其他用户删除。"));
    Header h;
    h.number = q.value(0).toString();
    // The special invoice code where it was typed, else the machine-printed code line.
    h.code = q.value(1).toString().trimmed().isEmpty() ? q.value(2).toString().trimmed()
                                                       : q.value(1).toString().trimmed();
    h.voided = ValueCodec::fromStorage(q.value(3), ColumnType::YesNo).toBool();
    // A null 正数发票cid reads as 0, the value for an invoice that corrects none.
    h.original = q.value(4).toLongLong();
    return h;
}

qint64 RedLetterInvoice::originalOf(qint64 cid) const {
    return header(cid).original;
}

QList<qint64> RedLetterInvoice::creditsOf(qint64 original) const {
    QSqlQuery q = SqlCommand::run(
        db_, QStringLiteral("select cid, 作废 from title where 正数发票cid = ? order by cid"),
        {original});
    QList<qint64> cids;
    // Voided red-letter invoices are skipped; ordering by cid lists the oldest first.
    while (q.next())
        if (!ValueCodec::fromStorage(q.value(1), ColumnType::YesNo).toBool())
            cids << q.value(0).toLongLong();
    return cids;
}

// Shown at every move through the register: one statement, along the key and the index of
// the credits' link.
QString RedLetterInvoice::linkText(qint64 cid) const {
    // The query gives one row per red-letter invoice of cid. With none, the left join still yields
    // one row, with nulls in c's columns.
    QSqlQuery q = SqlCommand::run(
        db_,
        QStringLiteral("select t.正数发票cid, o.cid, o.发票号码, c.cid, c.作废, c.发票号码 "
                       "from title t left join title o on o.cid = t.正数发票cid "
                       "left join title c on c.正数发票cid = t.cid "
                       "where t.cid = ? order by c.cid"),
        {cid});
    // No row, or a link whose original row is missing, is reported as a deleted invoice.
    if (!q.next() || (q.value(0).toLongLong() != 0 && q.value(1).isNull()))
        throw DbError(QStringLiteral("这张发票已被其他用户删除。"));
    // A red-letter invoice shows only its original's number.
    if (q.value(0).toLongLong() != 0)
        return QStringLiteral("红字→%1").arg(q.value(2).toString());
    QStringList numbers;
    // do-while because the first row has already been fetched by the check above.
    do {
        if (!q.value(3).isNull() &&
            !ValueCodec::fromStorage(q.value(4), ColumnType::YesNo).toBool())
            numbers << q.value(5).toString();
    } while (q.next());
    return numbers.isEmpty()
               ? QString()
               : QStringLiteral("已开红字←%1").arg(numbers.join(QStringLiteral("、")));
}

QString RedLetterInvoice::concern(qint64 original) const {
    const QList<qint64> earlier = creditsOf(original);
    if (earlier.isEmpty())
        return {};
    QStringList numbers;
    std::int64_t credited = 0;
    for (qint64 credit : earlier) {
        numbers << header(credit).number;
        // Each earlier red-letter invoice adds its own line total in fen, negative for negated
        // lines.
        credited += HeaderTotals(db_).ofLines(credit).fen;
    }
    // credited - total is the negative total once a new copy of the original's lines is negated.
    // Example: original 10000 fen, one earlier credit of -10000, gives -20000.
    const std::int64_t total = HeaderTotals(db_).ofLines(original).fen;
    QString text = QStringLiteral("发票 %1 已开过红字发票 %2。")
                       .arg(header(original).number, numbers.join(QStringLiteral("、")));
    if (-(credited - total) > total)
        text += QStringLiteral("再开一张，红字发票的负数合计（%1）将超过原发票的合计（%2）。")
                    .arg(Currency::fromFen(credited - total).toFixed2(),
                         Currency::fromFen(total).toFixed2());
    return text + QStringLiteral("是否仍要开红字发票？");
}

qint64 RedLetterInvoice::create(qint64 original, const QString& number, const QDate& date) {
    const Header from = header(original);
    // Both checks use the header read once before any write.
    if (from.voided)
        throw DbError(QStringLiteral("发票 %1 已作废，不能开红字发票。").arg(from.number));
    if (from.original != 0)
        throw DbError(
            QStringLiteral("发票 %1 本身是红字发票，不能再开红字发票。").arg(from.number));
    // The callback captures `from` and `original` by reference; copy runs it before returning,
    // while both still exist.
    return InvoiceWriter(db_).copy(original, number, date,
                                   [&](qint64 cid) { negateCopy(cid, original, from); });
}

// The copy's lines negated; its cipher lines and check code belong to the original and go.
void RedLetterInvoice::negateCopy(qint64 cid, qint64 original, const Header& from) {
    // Unit prices stay as they are; only quantity, amount and tax change sign.
    SqlCommand::run(db_,
                    QStringLiteral("update detail set 数量 = -数量, 金额 = -金额, 税额 = -税额 "
                                   "where cid = ?"),
                    {cid});
    // The header totals are recomputed from the negated lines just written.
    HeaderTotals(db_).setFromLines(cid);
    const QString remark = reference(from.code, from.number);
    QStringList cleared = {QStringLiteral("检验码"), QStringLiteral("备注2"),
                           QStringLiteral("备注3"), QStringLiteral("备注4")};
    // Adds 密码1 through 密码8 to the columns cleared.
    for (int i = 1; i <= 8; ++i)
        cleared << QStringLiteral("密码%1").arg(i);
    // The join produces "检验码 = null, 备注2 = null, …, 密码8 = null", and the template appends the last
    // " = null". 备注 and 备注1 both receive the reference text.
    SqlCommand::run(
        db_,
        QStringLiteral("update title set %1 = null, 备注 = ?, 备注1 = ?, 正数发票cid = ? "
                       "where cid = ?")
            .arg(cleared.join(QStringLiteral(" = null, "))),
        {remark, remark, original, cid});
}
