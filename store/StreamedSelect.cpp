#include "StreamedSelect.h"

#include "DbError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"

#include <QSqlError>

namespace {
const QString CursorName = QStringLiteral("streamed_select");
constexpr int BatchRows = 2000;
} // namespace

StreamedSelect::StreamedSelect(const QSqlDatabase& db, const QString& sql,
                               const QVariantList& values)
    : db_(db), query_(db) {
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    const QStringList open =
        dialect.openCursor(CursorName, SqlCommand::withValues(db, sql, values));
    query_.setForwardOnly(true);
    if (open.isEmpty()) {
        bool ok = query_.prepare(sql);
        for (const QVariant& v : values)
            query_.addBindValue(v);
        if (!ok || !query_.exec())
            fail(query_);
        return;
    }
    for (const QString& statement : open) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            fail(q);
        cursor_ = true;
    }
    fetchBatch();
}

StreamedSelect::~StreamedSelect() {
    query_.finish();
    endCursor();
}

bool StreamedSelect::next() {
    if (query_.next()) {
        ++rowsInBatch_;
        return true;
    }
    if (query_.lastError().isValid())
        fail(query_);
    // A batch shorter than asked for was the last.
    return cursor_ && rowsInBatch_ == BatchRows && fetchBatch() && next();
}

bool StreamedSelect::fetchBatch() {
    rowsInBatch_ = 0;
    query_ = QSqlQuery(db_);
    query_.setForwardOnly(true);
    if (!query_.exec(SqlDialect::forDatabase(db_).fetchFromCursor(CursorName, BatchRows)))
        fail(query_);
    return true;
}

void StreamedSelect::endCursor() {
    if (!cursor_)
        return;
    cursor_ = false;
    QSqlQuery q(db_);
    q.exec(SqlDialect::forDatabase(db_).endCursor());
}

void StreamedSelect::fail(const QSqlQuery& failed) {
    const QString text = failed.lastError().text();
    endCursor(); // the destructor does not run when the constructor fails
    throw DbError(QStringLiteral("读取数据时出错：%1").arg(text));
}
