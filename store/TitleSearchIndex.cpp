#include "TitleSearchIndex.h"

#include "DbError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int Corrupt = 11; // SQLite's result code for a damaged page or index

bool hasIndex(const QSqlDatabase& db) {
    return SqlDialect::forDatabase(db).engine() == SqlDialect::Engine::SQLite &&
           db.tables().contains(QStringLiteral("title")) &&
           db.tables().contains(QStringLiteral("title_search"));
}

// The statement's failure: damage when the engine says so (returned), anything else thrown.
bool damaged(const QSqlDatabase& db, const QSqlQuery& q) {
    if ((q.lastError().nativeErrorCode().toInt() & 0xff) == Corrupt)
        return true;
    const QString access = SqlCommand::accessProblem(db, q.lastError());
    throw DbError(access.isEmpty() ? q.lastError().text() : access);
}

// Invoices the index does not hold (or holds too many); -1 when its tables cannot be read.
qint64 missing(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM title) - "
                               "(SELECT COUNT(*) FROM title_search_docsize)")))
        return damaged(db, q) ? -1 : 0;
    return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

namespace TitleSearchIndex {

QStringList faults(const QSqlDatabase& db) {
    if (!hasIndex(db))
        return {};
    const bool mayWrite = !db.connectOptions().contains(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QString mend = QStringLiteral("（可从发票重建）");
    const qint64 gap = missing(db);
    if (gap > 0)
        return {QStringLiteral("发票列表的查找索引缺少 %1 张发票，查找时找不到它们").arg(gap) +
                mend};
    if (gap != 0)
        return {QStringLiteral("发票列表的查找索引已损坏") + mend};
    if (!mayWrite)
        return {};
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "INSERT INTO title_search(title_search, rank) VALUES ('integrity-check', 1)")) &&
        damaged(db, q))
        return {QStringLiteral("发票列表的查找索引与发票不一致或已损坏") + mend};
    return {};
}

void rebuild(const QSqlDatabase& db) {
    if (hasIndex(db))
        SqlCommand::run(db,
                        QStringLiteral("INSERT INTO title_search(title_search) VALUES ('rebuild')"))
            .finish();
}

} // namespace TitleSearchIndex
