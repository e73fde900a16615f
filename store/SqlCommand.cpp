#include "SqlCommand.h"

#include "ColumnCatalog.h"
#include "DbError.h"
#include "ServerLink.h"
#include "SqlDialect.h"
#include "SqlLexer.h"
#include "StorageProblem.h"
#include "ValueCodec.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QUrl>

namespace {

DbError failure(const QSqlDatabase& db, const QSqlQuery& q, const QString& sql) {
    const QSqlError error = q.lastError().isValid() ? q.lastError() : db.lastError();
    const QString access = SqlCommand::accessProblem(db, error);
    if (!access.isEmpty())
        return DbError(access);
    const QString refused = SqlDialect::guardMessage(error.text());
    if (!refused.isEmpty())
        return DbError(refused);
    return DbError(QStringLiteral("数据库操作失败：%1\n语句：%2").arg(error.text().trimmed(), sql));
}

// Null as the drivers take a bound value: a null text, date or byte array counts as well.
bool isNullValue(const QVariant& value) {
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QDateTime:
        return value.toDateTime().isNull();
    case QMetaType::QTime:
        return value.toTime().isNull();
    default:
        return false;
    }
}

// Statements that make, change or drop a table, view, index or trigger.
bool changesSchema(const QString& sql) {
    static const QRegularExpression schemaStatement(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
    return schemaStatement.match(sql).hasMatch();
}

} // namespace

QString SqlCommand::accessProblem(const QSqlDatabase& db, const QSqlError& error) {
    if (db.driverName() != u"QSQLITE")
        return ServerLink::problem(db);
    const QUrl uri(db.databaseName());
    const QString file =
        QDir::toNativeSeparators(uri.isLocalFile() ? uri.toLocalFile() : db.databaseName());
    return StorageProblem::describe(error.nativeErrorCode().toInt(), file);
}

QVariantList SqlCommand::bindValues(const QSqlDatabase& db, const QStringList& names,
                                    const QVariantHash& params) {
    QVariantHash byLowerName;
    for (auto it = params.begin(); it != params.end(); ++it) {
        QString name = it.key().startsWith(u':') ? it.key().mid(1) : it.key();
        byLowerName.insert(name.toLower(), it.value());
    }
    const auto engine = SqlDialect::forDatabase(db).engine();
    QVariantList values;
    for (const QString& name : names)
        values << ValueCodec::toStorage(byLowerName.value(name.toLower()), engine);
    return values;
}

QString SqlCommand::withValues(const QSqlDatabase& db, const QString& sql,
                               const QVariantList& values) {
    const bool server = SqlDialect::forDatabase(db).engine() == SqlDialect::Engine::PostgreSQL;
    QString out;
    qsizetype next = 0;
    for (const SqlLexer::Token& token : SqlLexer::tokenize(sql)) {
        if (!token.isSymbol("?")) {
            out += token.text;
            continue;
        }
        const QVariant value = values.value(next++);
        const bool null = isNullValue(value);
        QSqlField field(QString(), value.metaType());
        if (!null)
            field.setValue(value);
        QString literal = db.driver()->formatValue(field);
        // A server takes a quoted literal's type from where it stands, as it would a bound
        // value's: a number compared with a text column stays a valid comparison.
        if (server && !null && !literal.startsWith(u'\''))
            literal = u'\'' + literal + u'\'';
        out += literal;
    }
    return out;
}

int SqlCommand::execute(const QSqlDatabase& db, const QString& jetSql, const QVariantHash& params) {
    const auto t = SqlDialect::forDatabase(db).translate(jetSql);
    QSqlQuery q = run(db, t.sql, bindValues(db, t.parameterNames, params));
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

QSqlQuery SqlCommand::select(const QSqlDatabase& db, const QString& jetSql,
                             const QVariantHash& params) {
    const auto t = SqlDialect::forDatabase(db).translate(jetSql);
    return run(db, t.sql, bindValues(db, t.parameterNames, params));
}

QSqlQuery SqlCommand::run(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    ServerLink::restore(db);
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库没有打开：%1").arg(db.databaseName()));
    if (changesSchema(sql))
        ColumnCatalog::forget(db);
    QSqlQuery q(db);
    // A server's forward-only result holds the connection until it is read to the end, and the
    // row sets read a table's structure in between; there the result comes whole.
    q.setForwardOnly(SqlDialect::forDatabase(db).engine() == SqlDialect::Engine::SQLite);
    if (!start(q, db, sql, values))
        throw failure(db, q, sql);
    return q;
}

bool SqlCommand::start(QSqlQuery& query, const QSqlDatabase& db, const QString& sql,
                       const QVariantList& values) {
    if (values.isEmpty())
        return query.exec(sql);
    // The server's driver runs a prepared statement as three round trips (PREPARE, EXECUTE,
    // DEALLOCATE) and writes the values into EXECUTE's text anyway: written into the statement
    // the same way, they take one.
    if (SqlDialect::forDatabase(db).engine() == SqlDialect::Engine::PostgreSQL)
        return query.exec(withValues(db, sql, values));
    if (!query.prepare(sql))
        return false;
    for (const QVariant& v : values)
        query.addBindValue(v);
    return query.exec();
}
