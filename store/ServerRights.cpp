/*
 * Checks, in one query over the program's table names, which rights the logged-in role has on the
 * tables that exist, and throws DbError listing each table with its missing rights and the current
 * user. On a database with none of these tables, a write check asks instead for the right to
 * create tables in the current schema.
 */
#include "ServerRights.h"

#include "DbError.h"
#include "SchemaDefinition.h"
#include "SqlCommand.h"

#include <QSqlQuery>

namespace ServerRights {

namespace {

const QStringList Changing = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                              QStringLiteral("DELETE")};

// The program's own table names, pasted as literals: they hold no quote.
QString tableList() {
    // The second value marks data tables; schema_version is false, so only SELECT is checked on
    // it.
    QStringList rows{QStringLiteral("('schema_version', false)")};
    for (const TableDefinition& table : SchemaDefinition::tables())
        rows << QStringLiteral("('%1', true)").arg(table.name);
    return rows.join(QStringLiteral(", "));
}

} // namespace

void require(const QSqlDatabase& db, bool write) {
    // to_regclass yields null for a name with no table, so only existing tables return rows.
    QSqlQuery q = SqlCommand::run(
        db, QStringLiteral("SELECT n, data, has_table_privilege(c, 'SELECT'), "
                           "has_table_privilege(c, 'INSERT'), has_table_privilege(c, 'UPDATE'), "
                           "has_table_privilege(c, 'DELETE') FROM (SELECT n, data, "
                           "to_regclass(quote_ident(n)) AS c FROM (VALUES %1) v(n, data)) t "
                           "WHERE c IS NOT NULL")
                .arg(tableList()));
    QStringList lacking;
    int found = 0;
    while (q.next()) {
        ++found;
        QStringList rights;
        if (!q.value(2).toBool())
            rights << QStringLiteral("SELECT");
        // Columns 3 to 5 hold the INSERT, UPDATE and DELETE results, in Changing's order.
        for (int i = 0; write && q.value(1).toBool() && i < Changing.size(); ++i)
            if (!q.value(3 + i).toBool())
                rights << Changing[i];
        if (!rights.isEmpty())
            lacking << QStringLiteral("%1（%2）")
                           .arg(q.value(0).toString(), rights.join(QStringLiteral("、")));
    }
    // Ends this result before the next query runs on the same connection.
    q.finish();
    if (found == 0 && write) {
        QSqlQuery create = SqlCommand::run(
            db, QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE')"));
        if (create.next() && !create.value(0).toBool())
            lacking << QStringLiteral("在数据库中建表（CREATE）");
    }
    if (lacking.isEmpty())
        return;
    // If this query returns no row, the connection's user name is shown instead.
    QSqlQuery user = SqlCommand::run(db, QStringLiteral("SELECT current_user"));
    throw DbError(QStringLiteral("数据库用户 %1 缺少本程序需要的权限：%2。\n"
                                 "请数据库管理员授予这些权限（做法见 README 的"
                                 "“Several workstations”一节）。")
                      .arg(user.next() ? user.value(0).toString() : db.userName(),
                           lacking.join(QStringLiteral("；"))));
}

} // namespace ServerRights
