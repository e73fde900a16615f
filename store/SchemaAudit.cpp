/*
 * Reads a database's schema objects and the columns of its tables, then compares them with a
 * pattern made by running the migration steps on an in-memory SQLite database. Patterns are cached
 * per version. For PostgreSQL the latest pattern is adjusted to the server's own objects, and
 * definitions are not compared as text. The result is one user-facing line per extra object, extra
 * or missing column, changed definition or missing object. For SQLite a wrong application_id is
 * added as well.
 */
#include "SchemaAudit.h"

#include "DbError.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "SchemaDefinition.h"
#include "SqlCommand.h"
#include "SqlDialect.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSqlQuery>
#include <algorithm>

namespace {

struct SchemaObject {
    QString kind;
    QString name;
    QString table;
    QString sql;
};

// By kind and name, names compared without regard to case as the engines do.
using Objects = QMap<QString, SchemaObject>;

// Only the name is lower-cased, so table "Title" and table "title" share one key, while an index
// named title keeps a key of its own.
QString keyOf(const QString& kind, const QString& name) {
    return kind + u'\n' + name.toLower();
}

struct Schema {
    Objects objects;
    QHash<QString, QStringList> columns; // lower-case table name -> column names
};

// Definition text is simplified so that whitespace alone does not count as a change. Virtual
// tables get no column list.
Schema read(const QSqlDatabase& db) {
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    Schema schema;
    QSqlQuery q = SqlCommand::run(db, dialect.schemaObjects());
    while (q.next()) {
        const SchemaObject o{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString().simplified()};
        schema.objects.insert(keyOf(o.kind, o.name), o);
    }
    // Finishing the object query frees the connection before readTable runs its own queries on it.
    q.finish();
    for (const SchemaObject& o : std::as_const(schema.objects)) {
        if (o.kind != u"table" || o.sql.startsWith(u"CREATE VIRTUAL", Qt::CaseInsensitive))
            continue;
        QStringList names;
        for (const TableInfo::Column& c : dialect.readTable(db, o.name).columns)
            names << c.name;
        schema.columns.insert(o.name.toLower(), names);
    }
    return schema;
}

// What the steps up to `version` make, on an empty database in memory; made once per version.
Schema pattern(int version) {
    // The mutex guards both the cache and the temporary connection. The connection name carries
    // the version, so each version builds on a connection of its own.
    static QMutex mutex;
    static QHash<int, Schema> made;
    const QMutexLocker lock(&mutex);
    if (made.contains(version))
        return made.value(version);
    const QString name = QStringLiteral("fapiao-schema-pattern-%1").arg(version);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw DbError(QStringLiteral("无法建立用于比较的数据库结构。"));
        PinyinCollation::install(db);
        Migrations::makePattern(db, version);
        made.insert(version, read(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return made.value(version);
}

// The server keeps what the file keeps, less the file's own search index (its shadow tables
// and the triggers that fill them, all named after it) and with the server's: a trigram index of
// that name, the version table, a trigger giving each new invoice its key, and the list's
// order newest first as the server is asked for it.
Schema serverPattern() {
    // Built from the latest version whatever the server's version. Objects named with the
    // title_search or sqlite_ prefixes are dropped. The added objects have empty SQL, which is
    // harmless because server comparisons skip the text.
    Schema schema = pattern(Migrations::latestVersion());
    const QString search = QStringLiteral("title_search");
    schema.objects.removeIf([&](const auto& it) {
        const SchemaObject& o = it.value();
        return o.name.startsWith(search) || o.name.startsWith(u"sqlite_");
    });
    schema.objects.insert(keyOf(QStringLiteral("index"), search),
                          {QStringLiteral("index"), search, QStringLiteral("title"), {}});
    const QString newestFirst = QStringLiteral("title_newest_first");
    schema.objects.insert(keyOf(QStringLiteral("index"), newestFirst),
                          {QStringLiteral("index"), newestFirst, QStringLiteral("title"), {}});
    const QString versionTable = QStringLiteral("schema_version");
    schema.objects.insert(keyOf(QStringLiteral("table"), versionTable),
                          {QStringLiteral("table"), versionTable, versionTable, {}});
    const QString keyTrigger = QStringLiteral("title_next_key");
    schema.objects.insert(keyOf(QStringLiteral("trigger"), keyTrigger),
                          {QStringLiteral("trigger"), keyTrigger, QStringLiteral("title"), {}});
    // Only schema_version gets a column list; the added indexes and trigger are not tables.
    schema.columns.insert(QStringLiteral("schema_version"), {QStringLiteral("version")});
    return schema;
}

QString kindLabel(const QString& kind) {
    if (kind == u"table")
        return QStringLiteral("表");
    if (kind == u"view")
        return QStringLiteral("视图");
    if (kind == u"index")
        return QStringLiteral("索引");
    if (kind == u"trigger")
        return QStringLiteral("触发器");
    return QStringLiteral("规则");
}

bool isInvoiceTable(const SchemaObject& o) {
    return o.kind == u"table" && SchemaDefinition::table(o.name);
}

// Extra columns are named for every table. Missing columns are named only for tables outside
// SchemaDefinition. For example, title with an extra column x gives one line for x, while a column
// missing from title gives no line here.
QStringList columnDifferences(const QString& table, const QStringList& ours,
                              const QStringList& found) {
    QStringList faults;
    for (const QString& c : found)
        if (!ours.contains(c, Qt::CaseInsensitive))
            faults << QStringLiteral("表 %1 多出字段 %2（不是本程序建立的）").arg(table, c);
    if (SchemaDefinition::table(table))
        return faults; // the structure check names missing columns of these
    for (const QString& c : ours)
        if (!found.contains(c, Qt::CaseInsensitive))
            faults << QStringLiteral("表 %1 缺少字段 %2").arg(table, c);
    return faults;
}

// Each found object that is absent from ours is named as extra. For a found table, column
// differences are added. Definition text is compared only when the table's columns match
// completely and compareText is set. Finally, every object of ours that was not found is named as
// missing, except invoice tables.
QStringList compare(const Schema& ours, const Schema& found, bool compareText) {
    QStringList faults;
    for (const SchemaObject& o : found.objects) {
        const QString key = keyOf(o.kind, o.name);
        if (!ours.objects.contains(key)) {
            faults << QStringLiteral("多出%1 %2（不是本程序建立的，属于 %3）")
                          .arg(kindLabel(o.kind), o.name, o.table);
            continue;
        }
        const SchemaObject& own = ours.objects[key];
        const QStringList ownColumns = ours.columns.value(o.name.toLower());
        const QStringList foundColumns = found.columns.value(o.name.toLower());
        const QStringList columns = o.kind == u"table"
                                        ? columnDifferences(o.name, ownColumns, foundColumns)
                                        : QStringList();
        faults << columns;
        // Missing columns of the invoice tables are named by the structure check.
        const bool incomplete =
            o.kind == u"table" &&
            std::any_of(ownColumns.begin(), ownColumns.end(), [&](const QString& c) {
                return !foundColumns.contains(c, Qt::CaseInsensitive);
            });
        if (columns.isEmpty() && !incomplete && compareText && own.sql != o.sql)
            faults
                << QStringLiteral("%1 %2 的定义与本程序建立的不同").arg(kindLabel(o.kind), o.name);
    }
    for (const SchemaObject& o : ours.objects)
        if (!found.objects.contains(keyOf(o.kind, o.name)) && !isInvoiceTable(o))
            faults << QStringLiteral("缺少%1 %2").arg(kindLabel(o.kind), o.name);
    return faults;
}

int applicationId(const QSqlDatabase& db) {
    QSqlQuery q = SqlCommand::run(db, QStringLiteral("PRAGMA application_id"));
    // A query with no row reads as 0.
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

namespace SchemaAudit {

QStringList differences(const QSqlDatabase& db) {
    const int version = Migrations::version(db);
    // A version of 0, or one newer than the latest, yields no lines here.
    if (version < 1 || version > Migrations::latestVersion())
        return {}; // told by the version check
    if (SqlDialect::forDatabase(db).engine() == SqlDialect::Engine::PostgreSQL)
        return compare(serverPattern(), read(db), false);
    QStringList faults = compare(pattern(version), read(db), true);
    // Files older than ApplicationIdVersion are expected to carry 0. The check applies only on the
    // SQLite path.
    const int expectedId =
        version >= Migrations::ApplicationIdVersion ? Migrations::applicationId() : 0;
    if (applicationId(db) != expectedId)
        faults << QStringLiteral("文件的程序标记（application_id）不是本程序的");
    return faults;
}

} // namespace SchemaAudit
