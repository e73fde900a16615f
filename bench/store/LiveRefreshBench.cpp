// How soon a desk's invoice list shows what another desk commits, on a store of 100,000
// invoices: the kolu.mdb file, and the PostgreSQL server FAPIAO_TEST_PG names
// (postgresql://user@host:port/db, allowed to create databases). Desk B holds the list as the
// main window does (newest first, read by keys) with an edit pending on its current invoice;
// desk A adds invoices and saves changes. Printed: from A's commit to B's list showing it,
// median and worst of the rounds, beside the goal; and what one reading of B's list costs.
//   store_live_refresh_bench [invoices [rounds]]
#include "ChangeFeed.h"
#include "Database.h"
#include "DbError.h"
#include "InvoiceSearch.h"
#include "InvoiceWriter.h"
#include "LiveLists.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "TestStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <functional>

namespace {

QTextStream out(stdout);

double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

void fill(const QSqlDatabase& db, int invoices) {
    SqlCommand::run(db,
                    QStringLiteral("INSERT INTO title (cid, 发票号码, 购货单位名称) "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                   "n WHERE i < ?) SELECT i, CAST(10000000 + i AS TEXT), "
                                   "'买方' || CAST(i % 997 AS TEXT) FROM n"),
                    {invoices})
        .finish();
}

// Milliseconds until `shown` holds, the events of this thread handled meanwhile.
double untilShown(const std::function<bool()>& shown) {
    QElapsedTimer clock;
    clock.start();
    while (!shown() && clock.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return ms(clock);
}

void report(const QString& what, QList<double> times, const QString& goal) {
    std::sort(times.begin(), times.end());
    out << QStringLiteral("  %1: median %2 ms, worst %3 ms (goal %4)\n")
               .arg(what)
               .arg(times[times.size() / 2], 0, 'f', 1)
               .arg(times.last(), 0, 'f', 1)
               .arg(goal);
}

void measure(const QString& label, int invoices, int rounds, const QString& goal) {
    out << label << '\n';
    TestStore store;
    const auto a = store.open();
    fill(a->connection(), invoices);
    const auto b = store.open(Database::Creation::ExistingOnly);
    RowSet list(b->connection(), InvoiceSearch::initialSql());
    list.setIncrementalFetch(300);
    list.setFirstRowsWait(10);
    list.open();
    ChangeFeed feed(b->connection());
    LiveLists lists;
    lists.follow(&list);
    QObject::connect(&feed, &ChangeFeed::changed, &lists, &LiveLists::apply);
    feed.start();
    list.moveTo(5);
    list.setValue(QStringLiteral("备注"), QStringLiteral("乙在输入"));

    InvoiceWriter writer(a->connection());
    RowSet theirs(a->connection(), InvoiceSearch::initialSql());
    theirs.setIncrementalFetch(300);
    theirs.open();
    QList<double> adds;
    QList<double> saves;
    for (int i = 0; i < rounds; ++i) {
        const QString number = QString::number(90000000 + i);
        writer.addHeader(number, QDate(2026, 12, 13));
        adds << untilShown([&] { return list.value(0, QStringLiteral("发票号码")) == number; });
        const QString remark = QStringLiteral("甲改%1").arg(i);
        theirs.moveTo(3);
        theirs.setValue(QStringLiteral("备注"), remark);
        theirs.post();
        const QVariant cid = theirs.value(QStringLiteral("cid"));
        saves << untilShown([&] {
            return list.value(list.locate(QStringLiteral("cid"), cid), QStringLiteral("备注")) ==
                   remark;
        });
    }
    report(QStringLiteral("another desk's new invoice shows"), adds, goal);
    report(QStringLiteral("another desk's saved change shows"), saves, goal);
    QElapsedTimer clock;
    clock.start();
    list.refresh();
    out << QStringLiteral("  one reading of the list, edit kept: %1 ms; edit still pending: %2\n")
               .arg(ms(clock), 0, 'f', 1)
               .arg(list.value(QStringLiteral("备注")) == QStringLiteral("乙在输入") ? "yes"
                                                                                     : "NO");
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int invoices = args.value(0, QStringLiteral("100000")).toInt();
    const int rounds = args.value(1, QStringLiteral("10")).toInt();
    const QByteArray server = qgetenv("FAPIAO_TEST_PG");
    try {
        qunsetenv("FAPIAO_TEST_PG");
        measure(QStringLiteral("kolu.mdb (SQLite), two connections:"), invoices, rounds,
                QStringLiteral("a few seconds"));
        if (server.isEmpty()) {
            out << "PostgreSQL: set FAPIAO_TEST_PG=postgresql://user@host:port/db to measure\n";
            return 0;
        }
        qputenv("FAPIAO_TEST_PG", server);
        measure(QStringLiteral("PostgreSQL server, two connections:"), invoices, rounds,
                QStringLiteral("1000 ms"));
    } catch (const DbError& e) {
        out << e.message() << '\n';
        return 1;
    }
    return 0;
}
