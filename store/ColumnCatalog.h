#pragma once

#include "TableInfo.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The columns of the tables and statements the row sets open, kept per connection: every open
// needs them, and on a server each look-up in the catalogue costs round trips (tens of
// milliseconds on a fresh connection). The schema changes only by this program's own schema
// statements, which go through SqlCommand and make the connection forget what it kept; a link
// opened again starts afresh.
namespace ColumnCatalog {

// The declared columns of `table` (see SqlDialect::readTable).
TableInfo table(const QSqlDatabase& db, const QString& table);
// The names of the columns `select` returns (this engine's SQL ending in its FROM clause),
// found without reading a row.
QStringList columnNames(const QSqlDatabase& db, const QString& select);
// After a change of the schema through `db`.
void forget(const QSqlDatabase& db);

} // namespace ColumnCatalog
