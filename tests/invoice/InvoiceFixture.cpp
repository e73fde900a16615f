/*
 * Provides a fresh store and the two row sets that the invoice tests drive, plus raw-SQL helpers
 * to seed and read rows. titleqry runs InvoiceSearch's initial query and detailqry reads the lines
 * of one cid, linked to titleqry as its master. Rows are seeded through dialect-built insert
 * statements and read back with SQL text built by argument substitution. The `where` fragments are
 * pasted in verbatim.
 */
#include "InvoiceFixture.h"

#include "InvoiceSearch.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "ValueCodec.h"

#include <QSqlQuery>

// Members are built in declaration order (store, database, titleqry, detailqry), so db() already
// has a connection when the row sets are built.
InvoiceFixture::InvoiceFixture()
    : database(store.open()), titleqry(std::make_unique<RowSet>(db(), InvoiceSearch::initialSql())),
      detailqry(
          std::make_unique<RowSet>(db(), QStringLiteral("select * from detail where cid=:cid"))) {
    // Links detailqry's cid to titleqry's cid column, so the lines follow whichever header is
    // current.
    detailqry->setMaster(titleqry.get(), QStringLiteral("cid"), QStringLiteral("cid"),
                         QStringLiteral("cid"));
}

// The cid comes from the caller and overrides any cid in `columns`. It is returned as given, not
// read back from the database.
qint64 InvoiceFixture::addHeader(qint64 cid, const QVariantHash& columns) {
    QVariantHash all = columns;
    all.insert(QStringLiteral("cid"), cid);
    insert(QStringLiteral("title"), all);
    return cid;
}

// Returns the id generated for the new detail row, taken from the insert's lastInsertId.
qint64 InvoiceFixture::addLine(qint64 cid, const QVariantHash& columns) {
    QVariantHash all = columns;
    all.insert(QStringLiteral("cid"), cid);
    return insert(QStringLiteral("detail"), all);
}

qint64 InvoiceFixture::insert(const QString& table, const QVariantHash& columns) {
    const auto dialect = SqlDialect::forDatabase(db());
    QStringList names;
    QVariantList values;
    // The hash's iteration order is unspecified, but names and values are appended in the same
    // pass, so they stay paired.
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        values << ValueCodec::toStorage(it.value(), dialect.engine());
    }
    QSqlQuery q = SqlCommand::run(db(), dialect.insertStatement(table, names), values);
    // Yields 0 if the driver reports no generated id.
    return q.lastInsertId().toLongLong();
}

QVariantList InvoiceFixture::column(const QString& table, const QString& column,
                                    const QString& where) {
    // Lines come back in id order, which is insertion order. Headers come back in cid order.
    const QString order =
        table == QStringLiteral("detail") ? QStringLiteral("id") : QStringLiteral("cid");
    // `column`, `table` and `where` are SQL fragments such as "cid = 4", substituted unquoted.
    QSqlQuery q = SqlCommand::run(
        db(),
        QStringLiteral("select %1 from %2 where %3 order by %4").arg(column, table, where, order));
    QVariantList values;
    while (q.next())
        values << q.value(0);
    return values;
}

int InvoiceFixture::count(const QString& table, const QString& where) {
    QSqlQuery q =
        SqlCommand::run(db(), QStringLiteral("select count(*) from %1 where %2").arg(table, where));
    // Returns -1 if the count query returns no row.
    return q.next() ? q.value(0).toInt() : -1;
}

QList<qint64> InvoiceFixture::listedCids() const {
    QList<qint64> cids;
    for (int row = 0; row < titleqry->rowCount(); ++row)
        cids << titleqry->value(row, QStringLiteral("cid")).toLongLong();
    return cids;
}
