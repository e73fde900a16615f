#include "ColumnCatalog.h"

#include "ServerLink.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "SqliteHandle.h"

#include <QHash>
#include <QObject>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>

namespace {

const QString HolderName = QStringLiteral("fapiao-column-catalog");

// Lives with the connection's driver, so it goes when the connection goes.
struct Kept : QObject {
    const void* link = nullptr; // the engine's connection the entries were read on
    QHash<QString, TableInfo> tables;
    QHash<QString, QStringList> columnNames;
};

const void* linkOf(const QSqlDatabase& db) {
    if (const void* server = ServerLink::handle(db))
        return server;
    return SqliteHandle::of(db);
}

Kept* kept(const QSqlDatabase& db) {
    QSqlDriver* driver = db.driver();
    if (!driver)
        return nullptr;
    auto* entries = driver->findChild<Kept*>(HolderName, Qt::FindDirectChildrenOnly);
    if (!entries) {
        entries = new Kept;
        entries->setObjectName(HolderName);
        entries->setParent(driver);
    }
    const void* link = linkOf(db);
    if (entries->link != link) {
        entries->link = link;
        entries->tables.clear();
        entries->columnNames.clear();
    }
    return entries;
}

// The table of "SELECT * FROM table", whose columns are the table's own in their order; empty
// for any other statement.
QString wholeTable(const QString& select) {
    static const QRegularExpression everyColumn(
        QStringLiteral(R"re(^SELECT\s+\*\s+FROM\s+"((?:[^"]|"")+)"$)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = everyColumn.match(select);
    return match.hasMatch()
               ? match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""))
               : QString();
}

} // namespace

namespace ColumnCatalog {

TableInfo table(const QSqlDatabase& db, const QString& table) {
    Kept* entries = kept(db);
    const QString key = table.toLower();
    if (entries && entries->tables.contains(key))
        return entries->tables.value(key);
    const TableInfo info = SqlDialect::forDatabase(db).readTable(db, table);
    // A table not there yet may be made later by the schema steps of another program.
    if (entries && info.exists())
        entries->tables.insert(key, info);
    return info;
}

QStringList columnNames(const QSqlDatabase& db, const QString& select) {
    Kept* entries = kept(db);
    if (entries && entries->columnNames.contains(select))
        return entries->columnNames.value(select);
    QStringList names;
    const QString whole = wholeTable(select);
    // Known from the table's description, read anyway: on a server the statement's shape
    // would cost a round trip, and the driver's naming of its table another.
    const TableInfo info = whole.isEmpty() ? TableInfo() : table(db, whole);
    for (const TableInfo::Column& column : info.columns)
        names << column.name;
    if (!info.exists()) {
        QSqlQuery shape = SqlCommand::run(db, select + QStringLiteral(" WHERE 1 = 0"));
        const QSqlRecord record = shape.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
    }
    if (entries)
        entries->columnNames.insert(select, names);
    return names;
}

void forget(const QSqlDatabase& db) {
    if (!db.driver())
        return;
    if (auto* entries = db.driver()->findChild<Kept*>(HolderName, Qt::FindDirectChildrenOnly)) {
        entries->tables.clear();
        entries->columnNames.clear();
    }
}

} // namespace ColumnCatalog
