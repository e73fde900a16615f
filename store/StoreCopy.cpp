/*
 * Copies every table both stores declare from the source into an empty target inside one write
 * transaction of the target, then compares row counts and money sums before the transaction may
 * commit. run picks the shared tables, refuses a target that already holds data, copies table by
 * table by clearing the target's rows and inserting the source's, and compares; a DbError thrown
 * inside writeTransaction undoes the whole copy. report turns the figures into one line per table
 * and also fills the mismatch error.
 */
#include "StoreCopy.h"

#include "Currency.h"
#include "Database.h"
#include "DbError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "ValueCodec.h"
#include "WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace StoreCopy {

namespace {

// Rows the schema itself puts in a new store (the first user, the print settings row); they
// are replaced by the source's rows rather than counted as data.
bool madeWithSchema(const QString& table) {
    // refuseFilledTarget passes over these two tables, and copyTable's DELETE removes the rows the
    // schema put there.
    return table == u"usertable" || table == u"fpdz";
}

qint64 rowCount(const Database& db, const QString& table) {
    QSqlQuery q = SqlCommand::run(
        db.connection(),
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlDialect().quoteName(table)));
    // A query that returns no row counts as zero rows.
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The tables both stores declare, in the target's order but lines first: the target refuses
// lines of a voided invoice that is already there. The marks of programs that have the file
// open belong to the file, not to the data.
QStringList sharedTables(const Database& source, const Database& target) {
    QStringList names;
    const QStringList inSource = source.tableNames();
    // The target's table order is kept; tables the source lacks, or declares but does not have,
    // are left out.
    for (const QString& t : target.tableNames())
        if (inSource.contains(t) && t != u"schema_version" && t != u"open_session" &&
            source.table(t).exists())
            names << t;
    // The lines table is moved to the front only when it is among the shared tables.
    if (names.removeOne(QStringLiteral("detail")))
        names.prepend(QStringLiteral("detail"));
    return names;
}

void refuseFilledTarget(const Database& target, const QStringList& tables) {
    for (const QString& t : tables)
        if (!madeWithSchema(t) && rowCount(target, t) > 0)
            throw DbError(QStringLiteral("目标数据库 %1 不是空的（表 %2 中已有记录），"
                                         "为免覆盖其中的数据，没有复制。")
                              .arg(target.filePath(), t));
}

QStringList columnsOf(const TableInfo& info) {
    QStringList names;
    for (const auto& c : info.columns)
        names << c.name;
    return names;
}

void copyTable(const Database& source, const Database& target, const TableInfo& info) {
    const SqlDialect from = SqlDialect::forDatabase(source.connection());
    const SqlDialect to = SqlDialect::forDatabase(target.connection());
    const QStringList names = columnsOf(info);
    QStringList quoted;
    for (const QString& n : names)
        quoted << from.quoteName(n);
    SqlCommand::run(target.connection(),
                    QStringLiteral("DELETE FROM %1").arg(to.quoteName(info.name)));
    QSqlQuery rows = SqlCommand::run(
        source.connection(),
        QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(u", "), from.quoteName(info.name)));
    // One statement prepared once: a server would otherwise prepare it again for every row.
    QSqlQuery insert(target.connection());
    // Values are bound by position, so the SELECT's columns and the INSERT's names both come from
    // the same column list of the target's table info, in the same order.
    const QString sql = to.insertStatement(info.name, names);
    if (!insert.prepare(sql))
        throw DbError(
            QStringLiteral("无法复制表 %1：%2").arg(info.name, insert.lastError().text()));
    while (rows.next()) {
        // Each value is decoded by its column type from the source's storage form and encoded for
        // the target's engine, so a money or date value keeps its meaning between engines that
        // store it differently.
        for (int i = 0; i < info.columns.size(); ++i)
            insert.bindValue(
                i, ValueCodec::toStorage(
                       ValueCodec::fromStorage(rows.value(i), info.columns[i].type), to.engine()));
        if (!insert.exec())
            throw DbError(
                QStringLiteral("无法复制表 %1：%2").arg(info.name, insert.lastError().text()));
    }
    // After rows with explicit keys have been inserted, the dialect's statements for carrying
    // numbering on are run for each auto-number column.
    for (const auto& c : info.columns)
        if (c.autoNumber)
            for (const QString& sql : to.continueNumbering(info.name, c.name))
                SqlCommand::run(target.connection(), sql).finish();
}

// Sums the whole column as Currency, skipping null values, so that rounding in floating point
// cannot hide or invent a difference.
Currency moneySum(const Database& db, const QString& table, const QString& column) {
    QSqlQuery q = SqlCommand::run(
        db.connection(), QStringLiteral("SELECT %1 FROM %2")
                             .arg(SqlDialect().quoteName(column), SqlDialect().quoteName(table)));
    Currency sum;
    while (q.next()) {
        const QVariant v = ValueCodec::fromStorage(q.value(0), ColumnType::Currency);
        if (v.isValid() && !v.isNull())
            sum += v.value<Currency>();
    }
    return sum;
}

// A table is the same only when its row counts match and every money column's two sums are equal;
// each money column adds a line of its name and the source and target sums.
TableFigures compare(const Database& source, const Database& target, const TableInfo& info) {
    TableFigures f;
    f.table = info.name;
    f.sourceRows = rowCount(source, info.name);
    f.targetRows = rowCount(target, info.name);
    f.same = f.sourceRows == f.targetRows;
    for (const auto& c : info.columns) {
        if (c.type != ColumnType::Currency)
            continue;
        const Currency a = moneySum(source, info.name, c.name);
        const Currency b = moneySum(target, info.name, c.name);
        f.sums << QStringLiteral("%1 %2 / %3").arg(c.name, a.toPlainString(), b.toPlainString());
        f.same = f.same && a == b;
    }
    return f;
}

} // namespace

QList<TableFigures> run(Database& source, Database& target) {
    const QStringList tables = sharedTables(source, target);
    // The check for a filled target runs before the transaction begins, so a refused copy writes
    // nothing.
    refuseFilledTarget(target, tables);
    QList<TableFigures> figures;
    // The comparison runs inside the transaction, where the target's uncommitted rows are visible;
    // throwing there rolls back every copied table together.
    target.writeTransaction([&] {
        for (const QString& t : tables)
            copyTable(source, target, target.table(t));
        bool same = true;
        for (const QString& t : tables) {
            figures << compare(source, target, target.table(t));
            same = same && figures.last().same;
        }
        if (!same)
            throw DbError(QStringLiteral("复制后的行数或金额合计与原数据不符，复制已撤销：\n") +
                          report(figures).join(u'\n'));
    });
    return figures;
}

// A table with 3 rows on each side and no money columns gives its name, the counts 3 / 3 and the
// word for agreement.
QStringList report(const QList<TableFigures>& figures) {
    QStringList lines;
    for (const TableFigures& f : figures) {
        QString line =
            QStringLiteral("%1：行数 %2 / %3").arg(f.table).arg(f.sourceRows).arg(f.targetRows);
        if (!f.sums.isEmpty())
            line += QStringLiteral("；金额合计 ") + f.sums.join(QStringLiteral("，"));
        line += f.same ? QStringLiteral("；一致") : QStringLiteral("；不一致");
        lines << line;
    }
    return lines;
}

} // namespace StoreCopy
