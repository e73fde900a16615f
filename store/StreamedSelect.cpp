/*
 * Streams a result along one of three paths chosen in the constructor: the dialect's cursor
 * statements and then batches of 2000 rows, SQLite's own prepared statement when the driver
 * exposes the engine handle, or a plain forward-only query otherwise. next and value follow
 * whichever path was taken: a non-null statement_ means SQLite, cursor_ means batches are fetched.
 * Every failure goes through fail, which finalizes the statement and closes the cursor before it
 * throws.
 */
#include "StreamedSelect.h"

#include "DbError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "SqliteHandle.h"

#include <QSqlError>
#include <sqlite3.h>

namespace {
const QString CursorName = QStringLiteral("streamed_select");
constexpr int BatchRows = 2000;
} // namespace

StreamedSelect::StreamedSelect(const QSqlDatabase& db, const QString& sql,
                               const QVariantList& values)
    : db_(db), query_(db) {
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    // The cursor statements are run with plain exec() and no binding, so they get the SQL with its
    // values already written in.
    const QStringList open =
        dialect.openCursor(CursorName, SqlCommand::withValues(db, sql, values));
    query_.setForwardOnly(true);
    if (open.isEmpty() && SqliteHandle::of(db)) {
        prepareOnSqlite(sql, values);
        return;
    }
    // No cursor and no engine handle: the driver binds the values to the "?" in order.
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
        // Set once a statement has run, so that a failure in a later statement still closes the
        // cursor, while a failure in the first leaves nothing to close.
        cursor_ = true;
    }
    // The first batch is fetched at once, so next() has rows to read.
    fetchBatch();
}

StreamedSelect::~StreamedSelect() {
    // Finalizing a null statement does nothing, so this holds on the cursor and plain-query paths
    // too.
    sqlite3_finalize(statement_);
    query_.finish();
    endCursor();
}

// Values bound as the driver binds them: whole numbers and yes/no as integers, other values as
// their text.
void StreamedSelect::prepareOnSqlite(const QString& sql, const QVariantList& values) {
    sqlite3* handle = SqliteHandle::of(db_);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement_, nullptr) !=
        SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(handle)));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int bound = SQLITE_OK;
        // A null value is bound as NULL whatever its type.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            bound = sqlite3_bind_null(statement_, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            bound = sqlite3_bind_int64(statement_, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            bound = sqlite3_bind_double(statement_, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone at the end of this
            // case.
            bound = sqlite3_bind_text(statement_, i + 1, utf8.constData(), int(utf8.size()),
                                      SQLITE_TRANSIENT);
        }
        }
        if (bound != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
}

QVariant StreamedSelect::value(int column) const {
    if (!statement_)
        return query_.value(column);
    // Each cell is read by the type SQLite gives it: integers as qint64, reals as double, blobs as
    // bytes, anything else as text.
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                          sqlite3_column_bytes(statement_, column));
    default: {
        // The text first: its length is that of the form last asked for.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
    }
    }
}

QVariant StreamedSelect::utf8Value(int column) const {
    // Off SQLite, or for a cell that is not text, this gives the same as value().
    if (!statement_ || sqlite3_column_type(statement_, column) != SQLITE_TEXT)
        return value(column);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArray(text, sqlite3_column_bytes(statement_, column));
}

bool StreamedSelect::next() {
    if (statement_) {
        // Only SQLITE_DONE ends the rows quietly; any other result throws with the engine's
        // message.
        const int step = sqlite3_step(statement_);
        if (step == SQLITE_ROW)
            return true;
        if (step != SQLITE_DONE)
            fail(QString::fromUtf8(sqlite3_errmsg(SqliteHandle::of(db_))));
        return false;
    }
    if (query_.next()) {
        ++rowsInBatch_;
        return true;
    }
    // After a full batch the next one is fetched and next() reads its first row; 4000 rows give
    // two full batches, then an empty third fetch ends the reading.
    if (query_.lastError().isValid())
        fail(query_);
    // A batch shorter than asked for was the last.
    return cursor_ && rowsInBatch_ == BatchRows && fetchBatch() && next();
}

bool StreamedSelect::fetchBatch() {
    rowsInBatch_ = 0;
    // A fresh query for each batch drops the rows of the one before.
    query_ = QSqlQuery(db_);
    query_.setForwardOnly(true);
    if (!query_.exec(SqlDialect::forDatabase(db_).fetchFromCursor(CursorName, BatchRows)))
        fail(query_);
    // Always true: a failed fetch has already thrown.
    return true;
}

void StreamedSelect::endCursor() {
    if (!cursor_)
        return;
    // Cleared before the closing statement, so a second call, such as the destructor after fail,
    // does nothing.
    cursor_ = false;
    QSqlQuery q(db_);
    // The result of closing the cursor is not checked.
    q.exec(SqlDialect::forDatabase(db_).endCursor());
}

void StreamedSelect::fail(const QSqlQuery& failed) {
    fail(failed.lastError().text());
}

void StreamedSelect::fail(const QString& text) {
    // The destructor does not run when the constructor fails.
    sqlite3_finalize(statement_);
    // Nulling it after finalizing lets the destructor that follows a failure in next() finalize
    // nothing a second time.
    statement_ = nullptr;
    endCursor();
    throw DbError(QStringLiteral("读取数据时出错：%1").arg(text));
}
