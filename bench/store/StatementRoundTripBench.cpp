// Times one statement with values on the store three ways: prepared, run and let go each time
// (what the driver does for QSqlQuery::prepare: PREPARE, EXECUTE, DEALLOCATE on a server);
// with the values written into the text by the driver (SqlCommand::run); and prepared once per
// connection, then run again. Each is the median of many runs of a line read by its key and of
// a page of 128 invoices read by their keys. On the file by default; on a server with
// FAPIAO_TEST_PG=postgresql://user@host:port/db.
//   store_statement_round_trip_bench [runs=500]
#include "Database.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "TestStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <functional>

namespace {

QTextStream out(stdout);

double medianMicroseconds(int runs, const std::function<void(int)>& once) {
    QList<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        once(i);
        times << clock.nsecsElapsed() / 1000.0;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void bind(QSqlQuery& q, const QVariantList& values) {
    for (const QVariant& v : values)
        q.addBindValue(v);
}

void compare(const QSqlDatabase& db, const QString& what, const QString& sql, int runs,
             const std::function<QVariantList(int)>& values) {
    const double each = medianMicroseconds(runs, [&](int i) {
        QSqlQuery q(db);
        q.prepare(sql);
        bind(q, values(i));
        q.exec();
        while (q.next()) {
        }
    });
    const double inText = medianMicroseconds(runs, [&](int i) {
        QSqlQuery q = SqlCommand::run(db, sql, values(i));
        while (q.next()) {
        }
    });
    QSqlQuery kept(db);
    kept.prepare(sql);
    const double once = medianMicroseconds(runs, [&](int i) {
        bind(kept, values(i));
        kept.exec();
        while (kept.next()) {
        }
    });
    out << what << ": prepared each time " << each << " us, values in the text " << inText
        << " us, prepared once " << once << " us\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString(argv[1]).toInt() : 500;
    TestStore store;
    const auto database = store.open();
    const QSqlDatabase db = database->connection();
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    constexpr int Invoices = 2000;
    database->writeTransaction([&] {
        for (int cid = 1; cid <= Invoices; ++cid) {
            SqlCommand::run(db, dialect.insertStatement("title", {"cid", "发票号码"}),
                            {cid, QString::number(10000000 + cid)});
            SqlCommand::run(db, dialect.insertStatement("detail", {"cid", "货物应税名称"}),
                            {cid, QStringLiteral("办公用品")});
        }
    });
    out << (TestStore::onServer() ? "PostgreSQL server" : "kolu.mdb (SQLite)") << ", median of "
        << runs << " runs\n";
    compare(db, "the lines of one invoice", "SELECT * FROM detail WHERE cid = ?", runs,
            [](int i) { return QVariantList{1 + i % Invoices}; });
    const QString page =
        "SELECT * FROM title WHERE cid IN (" + QStringLiteral("?,").repeated(128).chopped(1) + ")";
    compare(db, "a page of 128 invoices", page, runs, [](int i) {
        QVariantList keys;
        for (int k = 0; k < 128; ++k)
            keys << 1 + (i * 128 + k) % Invoices;
        return keys;
    });
    return 0;
}
