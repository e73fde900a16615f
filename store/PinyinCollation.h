#pragma once

#include <QCollator>
#include <QSqlDatabase>
#include <QString>

// Chinese text in pinyin order inside the database, so a sort by a text column runs there,
// through an index, instead of reading every row into memory first.
class PinyinCollation {
public:
    // The order the windows sort text in.
    static const QCollator& collator();
    // Makes the collation known to a connection; call once per connection, on its thread.
    static void install(const QSqlDatabase& db);
    // The same for a connection opened without Qt (backups); null does nothing.
    static void install(struct sqlite3* handle);
    // `quotedColumn` ordered by pinyin, in the connection's SQL.
    static QString collated(const QSqlDatabase& db, const QString& quotedColumn);
};
