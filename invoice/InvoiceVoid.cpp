/*
 * Sets and clears the void mark (作废) of a title row together with its date and reason. Each change
 * runs in one write transaction that re-reads the mark with voidedNow, refuses the wrong state,
 * updates the row, announces the change of title and commits. Booleans and dates are converted by
 * ValueCodec for the engine of db_. The static helpers serve the windows: refusing to print, the
 * unvoid question, the trimmed reason, the register marker and an SQL condition for invoices that
 * are not voided.
 */
#include "InvoiceVoid.h"

#include "DbError.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "StoreChange.h"
#include "ValueCodec.h"
#include "WriteTransaction.h"

#include <QSqlQuery>

namespace {
const QString Voided = QStringLiteral("作废");
}

void InvoiceVoid::voidInvoice(qint64 cid, const QDate& date, const QString& reason) {
    // Reason and date are checked before the transaction opens, so a missing one throws without
    // touching the database.
    const QString stored = checkedReason(reason);
    if (!date.isValid())
        throw DbError(QStringLiteral("请填写作废日期。"));
    const auto engine = SqlDialect::forDatabase(db_).engine();
    WriteTransaction transaction(db_);
    // Read after the transaction has begun, so the check and the update belong to the same
    // transaction.
    if (voidedNow(cid))
        throw DbError(QStringLiteral("这张发票已经作废了。"));
    SqlCommand::run(
        db_,
        QStringLiteral("update title set 作废 = ?, 作废日期 = ?, 作废原因 = ? "
                       "where cid = ?"),
        {ValueCodec::toStorage(true, engine), ValueCodec::toStorage(date, engine), stored, cid});
    StoreChange{QStringLiteral("title"), cid}.announce(db_);
    transaction.commit();
}

void InvoiceVoid::unvoid(qint64 cid) {
    const auto engine = SqlDialect::forDatabase(db_).engine();
    WriteTransaction transaction(db_);
    if (!voidedNow(cid))
        throw DbError(QStringLiteral("这张发票没有作废，不需要取消作废。"));
    SqlCommand::run(db_,
                    QStringLiteral("update title set 作废 = ?, 作废日期 = null, 作废原因 = null "
                                   "where cid = ?"),
                    {ValueCodec::toStorage(false, engine), cid});
    StoreChange{QStringLiteral("title"), cid}.announce(db_);
    transaction.commit();
}

bool InvoiceVoid::isVoided(qint64 cid) const {
    return voidedNow(cid);
}

bool InvoiceVoid::voidedNow(qint64 cid) const {
    const auto dialect = SqlDialect::forDatabase(db_);
    // The single column 作废 is selected by cid. A missing row is reported as a deleted invoice
    // rather than read as not voided.
    QSqlQuery q = SqlCommand::run(
        db_, dialect.selectByKey(QStringLiteral("title"), {Voided}, QStringLiteral("cid"), true),
        {cid});
    if (!q.next())
        throw DbError(QStringLiteral("这张发票已被其他用户删除。"));
    return ValueCodec::fromStorage(q.value(0), ColumnType::YesNo).toBool();
}

void InvoiceVoid::refusePrinting(const RowSet& title) {
    // A row set without the 作废 column, or whose current row has it false, may be printed.
    if (!title.hasColumn(Voided) || !title.value(Voided).toBool())
        return;
    throw DbError(QStringLiteral("发票 %1 已于 %2 作废（%3），不能打印。要打印，请先取消作废。")
                      .arg(title.value(QStringLiteral("发票号码")).toString(),
                           title.value(QStringLiteral("作废日期")).toDate().toString(u"yyyy-MM-dd"),
                           title.value(QStringLiteral("作废原因")).toString()));
}

QString InvoiceVoid::unvoidQuestion(const QString& number) {
    return QStringLiteral("发票 %1 已作废。确定要取消作废，让它重新有效吗？").arg(number);
}

QString InvoiceVoid::checkedReason(const QString& reason) {
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        throw DbError(QStringLiteral("请填写作废原因。"));
    return trimmed;
}

// Empty text for a false or null value.
QString InvoiceVoid::marker(const QVariant& voided) {
    return voided.toBool() ? Voided : QString();
}

QString InvoiceVoid::notVoided(const QString& table) {
    // Example: notVoided("t") gives "(t.作废 is null or t.作废 = false)"; the null test keeps rows
    // that never had the column filled.
    return QStringLiteral("(%1.作废 is null or %1.作废 = false)").arg(table);
}
