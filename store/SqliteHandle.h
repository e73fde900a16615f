#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace SqliteHandle {

// The SQLite connection behind `db`; null when it runs on another engine.
sqlite3* of(const QSqlDatabase& db);

} // namespace SqliteHandle
