#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3_stmt;

// Reads a long result once from start to end without keeping it: on SQLite the engine's own
// statement hands over each row as it is found (with no copy of the row through the driver's
// cache, half the time of a long export); a server's result is fetched a batch at a time
// through a cursor in a read-only transaction (a plain statement would bring the whole result
// into memory first). Throws DbError for a failed statement or read.
class StreamedSelect {
public:
    // `sql` in this engine's SQL, `values` bound to its "?" in order.
    StreamedSelect(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    ~StreamedSelect();
    StreamedSelect(const StreamedSelect&) = delete;
    StreamedSelect& operator=(const StreamedSelect&) = delete;

    bool next();
    QVariant value(int column) const;
    // A text as value() has it, but where the engine hands texts over in UTF-8 (SQLite) those
    // bytes as they are, for a writer that wants them so: no text of its own for every cell.
    QVariant utf8Value(int column) const;

private:
    bool fetchBatch();
    void endCursor();
    void prepareOnSqlite(const QString& sql, const QVariantList& values);
    [[noreturn]] void fail(const QSqlQuery& failed);
    [[noreturn]] void fail(const QString& text);

    QSqlDatabase db_;
    QSqlQuery query_;
    bool cursor_ = false;
    int rowsInBatch_ = 0;
    sqlite3_stmt* statement_ = nullptr;
};
