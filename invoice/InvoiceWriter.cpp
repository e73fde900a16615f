/*
 * Adds, copies and removes invoices, each inside one WriteTransaction that commits only after the
 * writes and the StoreChange announcement. Throwing, or returning before commit, leaves the
 * transaction unwritten. nextCid() must run inside that transaction: it takes the dialect's key
 * lock for title, then reads max(cid) + 1. copy() builds its column lists from the live table
 * schema, so every column except the keys is carried over. stored() converts booleans and dates
 * for the engine.
 */
#include "InvoiceWriter.h"

#include "ChineseDate.h"
#include "DbError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "StoreChange.h"
#include "ValueCodec.h"
#include "WriteTransaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

qint64 InvoiceWriter::addHeader(const QString& number, const QDate& date) {
    WriteTransaction transaction(db_);
    // The cid is taken only after the transaction has begun, as nextCid needs.
    const qint64 cid = nextCid();
    SqlCommand::run(
        db_,
        QStringLiteral("insert into title (cid, 发票号码, 开票日期, 中文日期, 是否收款, "
                       "含税单价, 是否打印格式) values (?, ?, ?, ?, ?, ?, ?)"),
        {cid, number, stored(date), ChineseDate(date), stored(false), stored(false),
         stored(false)});
    announce(cid, StoreChange::Kind::Added);
    transaction.commit();
    return cid;
}

qint64 InvoiceWriter::copy(qint64 cid, const QString& number, const QDate& date,
                           const std::function<void(qint64)>& finish) {
    // Built before the transaction opens; a missing table throws without opening it.
    const QString headerColumns = columnList(QStringLiteral("title"), {QStringLiteral("cid")});
    const QString lineColumns =
        columnList(QStringLiteral("detail"), {QStringLiteral("id"), QStringLiteral("cid")});
    WriteTransaction transaction(db_);
    const qint64 newCid = nextCid();
    // The whole header row is copied except cid, which becomes newCid.
    SqlCommand::run(
        db_,
        QStringLiteral("insert into title (cid, %1) select ?, %1 from title where cid = ?")
            .arg(headerColumns),
        {newCid, cid});
    // Before the lines: the database takes no lines for a voided invoice.
    SqlCommand::run(
        db_,
        QStringLiteral("update title set 发票号码 = ?, 是否收款 = ?, 开票日期 = ?, "
                       "中文日期 = ?, 收款日期 = null, 作废 = ?, 作废日期 = null, "
                       "作废原因 = null, 正数发票cid = null where cid = ?"),
        {number, stored(false), stored(date), ChineseDate(date), stored(false), newCid});
    // Inserted in line order, so the new ids keep the order of the lines.
    SqlCommand::run(db_,
                    QStringLiteral("insert into detail (cid, %1) select ?, %1 from detail where "
                                   "cid = ? order by id")
                        .arg(lineColumns),
                    {newCid, cid});
    // finish runs once the lines exist, so it can change them too; if it throws, commit is never
    // reached.
    if (finish)
        finish(newCid);
    announce(newCid, StoreChange::Kind::Added);
    transaction.commit();
    return newCid;
}

bool InvoiceWriter::remove(qint64 cid) {
    WriteTransaction transaction(db_);
    // Lines go first, then the header; only the header's row count decides whether the invoice
    // existed.
    SqlCommand::run(db_, QStringLiteral("delete from detail where cid = ?"), {cid});
    QSqlQuery title =
        SqlCommand::run(db_, QStringLiteral("delete from title where cid = ?"), {cid});
    if (title.numRowsAffected() == 0)
        return false; // the transaction ends unwritten
    // The delete statement is finished before the announcement and the commit run on the same
    // connection.
    title.finish();
    announce(cid, StoreChange::Kind::Removed);
    transaction.commit();
    return true;
}

// Called inside the write transaction: another workstation taking a cid waits until this
// transaction ends, so the largest cid read here stays the largest.
qint64 InvoiceWriter::nextCid() const {
    // The lock text is empty for an engine that needs no explicit statement, and then nothing is
    // run.
    const QString lock = SqlDialect::forDatabase(db_).lockNewKeys(QStringLiteral("title"));
    if (!lock.isEmpty())
        SqlCommand::run(db_, lock).finish();
    QSqlQuery q =
        SqlCommand::run(db_, QStringLiteral("select coalesce(max(cid), 0) + 1 from title"));
    if (!q.next())
        throw DbError(QStringLiteral("无法为新发票分配编号。"));
    return q.value(0).toLongLong();
}

void InvoiceWriter::announce(qint64 cid, StoreChange::Kind kind) const {
    StoreChange{QStringLiteral("title"), cid, kind}.announce(db_);
}

// Field names are compared with `except` without regard to case and quoted for the dialect. For
// title except cid, the result is every other column, separated by ", ".
QString InvoiceWriter::columnList(const QString& table, const QStringList& except) const {
    const SqlDialect dialect = SqlDialect::forDatabase(db_);
    const QSqlRecord record = db_.record(table);
    if (record.isEmpty())
        throw DbError(QStringLiteral("数据库中没有表 %1。").arg(table));
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        if (!except.contains(record.fieldName(i), Qt::CaseInsensitive))
            names << dialect.quoteName(record.fieldName(i));
    return names.join(QStringLiteral(", "));
}

QVariant InvoiceWriter::stored(const QVariant& value) const {
    return ValueCodec::toStorage(value, SqlDialect::forDatabase(db_).engine());
}
