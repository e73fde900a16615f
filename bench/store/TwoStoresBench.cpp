// Times, for a store of 100,000 invoices, on the kolu.mdb file and on the PostgreSQL server
// FAPIAO_TEST_PG names (postgresql://user@host:port/db, allowed to create databases): opening
// the store and the invoice list, one search keystroke, saving an invoice. Then two processes
// add 1,000 invoices each at the same time and the count of failed saves, lost and duplicated
// invoices is printed.
//   store_two_stores_bench [invoices [adds-per-process]]
#include "Database.h"
#include "DbError.h"
#include "InvoiceSearch.h"
#include "InvoiceWriter.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "TestStore.h"
#include "WriteTransaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>

namespace {

QTextStream out(stdout);

// Converts nanoseconds so that times below one millisecond keep their fraction.
double ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// Writes the invoices in multi-row INSERTs of up to 500 rows, all in one transaction. For invoices
// = 1200 the batches start at 1, 501 and 1001 and hold 500, 500 and 200 rows. For cid 9, the
// number is "10000009", the city is cities[9 % 8] = 上海, the trade is trades[9 / 8 % 8] = 科技, the
// name ends "有限公司9", and the amount is "0.09". That pairing is what the search for "上海科技" later
// matches.
void fill(const QSqlDatabase& db, int invoices) {
    const QStringList cities = {"北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "武汉"};
    const QStringList trades = {"贸易", "科技", "电子", "机械", "化工", "建材", "食品", "物流"};
    constexpr int Batch = 500;
    WriteTransaction transaction(db);
    for (int first = 1; first <= invoices; first += Batch) {
        const int count = std::min(Batch, invoices - first + 1);
        // Each row has five placeholders, matching the five values appended for each cid.
        QStringList rows(count, QStringLiteral("(?, ?, ?, ?, ?)"));
        QVariantList values;
        for (int cid = first; cid < first + count; ++cid)
            values << cid << QString::number(10000000 + cid)
                   << cities[cid % cities.size()] + trades[cid / 8 % trades.size()] +
                          QStringLiteral("有限公司%1").arg(cid % 997)
                   << QStringLiteral("王芳") << QString::number(cid % 100000 / 100.0, 'f', 2);
        SqlCommand::run(db,
                        QStringLiteral("INSERT INTO title (cid, 发票号码, 购货单位名称, 收款人, "
                                       "小写金额) VALUES ") +
                            rows.join(u','),
                        values)
            .finish();
    }
    transaction.commit();
}

// The child process: adds invoices one by one, prints how many saves failed.
int addInvoices(const QString& description, int count) {
    // The child opens the store the parent created, given by its description, and never creates
    // one.
    Database db(ConnectionDescription::parse(description), Database::Creation::ExistingOnly);
    InvoiceWriter writer(db.connection());
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        try {
            // Numbers are "9" followed by seven zero-padded digits, so i = 42 gives "90000042".
            // Both children use the same numbers. Fill's numbers start with 1, so the parent's
            // LIKE '9%' counts only the rows the children added.
            writer.addHeader(QStringLiteral("9%1").arg(i, 7, 10, QChar(u'0')), QDate(2026, 12, 12));
        } catch (const DbError&) {
            // A failed save is counted and the loop goes on to the next invoice.
            ++failed;
        }
    }
    // The failure count is the child's only output, one line that the parent reads back with
    // toInt.
    QTextStream(stdout) << failed << '\n';
    return 0;
}

// Starts two copies of this program with --add, which main sends to addInvoices. Both are started
// before either is waited on, so their saves overlap.
void concurrentAdds(const TestStore& store, int perProcess) {
    QElapsedTimer clock;
    clock.start();
    QList<QProcess*> workers;
    for (int w = 0; w < 2; ++w) {
        auto* p = new QProcess;
        p->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--add"), store.description().toString(), QString::number(perProcess)});
        workers << p;
    }
    int failed = 0;
    for (QProcess* p : workers) {
        // The wait has no time limit, so a child that hangs stops the benchmark here.
        p->waitForFinished(-1);
        // Output that is not a number reads as 0 failures.
        failed += p->readAllStandardOutput().trimmed().toInt();
        delete p;
    }
    const double elapsed = ms(clock);
    const auto db = store.open(Database::Creation::ExistingOnly);
    QSqlQuery q = SqlCommand::run(
        db->connection(), QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT cid) FROM title WHERE "
                                         "发票号码 LIKE '9%'"));
    q.next();
    const int rows = q.value(0).toInt();
    const int distinct = q.value(1).toInt();
    // Lost is the expected adds minus failed saves minus rows found. Duplicated is rows minus
    // distinct cids. For example, 1000 per process, 3 failed, 1995 rows and 1995 distinct cids
    // gives lost 2 and duplicated 0.
    out << QStringLiteral("  two processes adding %1 each: %2 ms; failed %3, lost %4, "
                          "duplicated %5\n")
               .arg(perProcess)
               .arg(elapsed, 0, 'f', 0)
               .arg(failed)
               .arg(2 * perProcess - failed - rows)
               .arg(rows - distinct);
}

void measure(const QString& label, int invoices, int perProcess) {
    out << label << '\n';
    TestStore store;
    {
        const auto db = store.open();
        QElapsedTimer clock;
        clock.start();
        fill(db->connection(), invoices);
        out << QStringLiteral("  fill %1 invoices: %2 ms\n")
                   .arg(invoices)
                   .arg(ms(clock), 0, 'f', 0);
    }
    QElapsedTimer clock;
    clock.start();
    const auto db = store.open(Database::Creation::ExistingOnly);
    RowSet titleqry(db->connection(), InvoiceSearch::initialSql());
    // The list is read 300 rows at a time, so rowCount after a search counts only the rows read so
    // far.
    titleqry.setIncrementalFetch(300);
    titleqry.open();
    out << QStringLiteral("  open store and list: %1 ms\n").arg(ms(clock), 0, 'f', 1);
    for (const QString& text : {QStringLiteral("上海科技"), QStringLiteral("有限公司99")}) {
        clock.restart();
        InvoiceSearch::run(titleqry, db->connection(), text);
        out << QStringLiteral("  search keystroke \"%1\": %2 ms (%3 rows read at once)\n")
                   .arg(text)
                   .arg(ms(clock), 0, 'f', 1)
                   .arg(titleqry.rowCount());
    }
    // The edit goes to the current row left by the last search. Only post() is timed.
    titleqry.setValue(QStringLiteral("备注"), QStringLiteral("已核对"));
    clock.restart();
    titleqry.post();
    out << QStringLiteral("  save an invoice: %1 ms\n").arg(ms(clock), 0, 'f', 2);
    concurrentAdds(store, perProcess);
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // A child started by concurrentAdds takes this path and never runs the measurements.
    if (args.value(0) == u"--add")
        return addInvoices(args.value(1), args.value(2).toInt());
    const int invoices = args.value(0, QStringLiteral("100000")).toInt();
    const int perProcess = args.value(1, QStringLiteral("1000")).toInt();
    const QByteArray server = qgetenv("FAPIAO_TEST_PG");
    try {
        // The variable is cleared so the first run uses the kolu.mdb file, then restored for the
        // server run.
        qunsetenv("FAPIAO_TEST_PG");
        measure(QStringLiteral("kolu.mdb (SQLite):"), invoices, perProcess);
        if (server.isEmpty()) {
            out << "PostgreSQL: set FAPIAO_TEST_PG=postgresql://user@host:port/db to measure\n";
            return 0;
        }
        qputenv("FAPIAO_TEST_PG", server);
        measure(QStringLiteral("PostgreSQL server:"), invoices, perProcess);
    } catch (const DbError& e) {
        out << e.message() << '\n';
        return 1;
    }
    return 0;
}
