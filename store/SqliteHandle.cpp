/*
 * Takes the sqlite3 pointer out of the driver's handle, or null when the handle holds another
 * type.
 */
#include "SqliteHandle.h"

#include <QSqlDriver>
#include <QVariant>

namespace SqliteHandle {

sqlite3* of(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace SqliteHandle
