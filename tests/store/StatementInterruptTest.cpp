#include "StatementInterrupt.h"
#include "Database.h"
#include "DbError.h"
#include "KeyReader.h"
#include "RowSet.h"
#include "ServerCancel.h"
#include "SqlCommand.h"
#include "TestStore.h"
#include "WriteTransaction.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <memory>
#include <thread>

// Breaking off statements on both stores. The slow statements here never finish by themselves
// (a recursive count without end in the file, a sleep of days on the server, where the count
// would fill the disk), so every break-off is by the interrupt, whatever the speed of the
// machine.
class StatementInterruptTest : public QObject {
    Q_OBJECT

    static constexpr int Invoices = 30;

    std::unique_ptr<TestStore> store_;
    std::unique_ptr<Database> db_;

    QSqlDatabase conn() const { return db_->connection(); }
    static QString endless() {
        return TestStore::onServer()
                   ? QStringLiteral("(select count(*) from pg_sleep(1000000))")
                   : QStringLiteral("(with recursive n(i) as (select 1 union "
                                    "all select i from n) select count(*) from n)");
    }
    static QString endlessKeys() {
        return QStringLiteral("select cid from title where cid > %1").arg(endless());
    }
    static QString allKeys() { return QStringLiteral("select cid from title order by cid desc"); }

    // Runs `sql` to its end on the connection; false when it failed.
    bool run(const QString& sql, int* rows = nullptr) {
        QSqlQuery query(conn());
        query.setForwardOnly(true);
        bool ok = query.exec(sql);
        int count = 0;
        while (ok && query.next())
            ++count;
        ok = ok && !query.lastError().isValid();
        if (rows)
            *rows = count;
        return ok;
    }
    // Until the endless statement runs on another connection (on the server, where that can be
    // seen); otherwise a moment.
    void waitUntilEndlessRuns() {
        if (!TestStore::onServer()) {
            QTest::qWait(200);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                QSqlQuery q(conn());
                return q.exec("select count(*) from pg_stat_activity where wait_event = "
                              "'PgSleep' and datname = current_database()") &&
                       q.next() && q.value(0).toInt() > 0;
            }(),
            60000);
    }
    void connectionStillWorks() {
        int rows = 0;
        QVERIFY(run(allKeys(), &rows));
        QCOMPARE(rows, Invoices);
    }

    // Every key of the reader's statement, or its error; waits at most a minute.
    static KeyReader::Batch readToTheEnd(KeyReader& reader) {
        KeyReader::Batch all;
        QDeadlineTimer limit(60000);
        while (!all.done && all.error.isEmpty() && !limit.hasExpired()) {
            reader.wait(1000);
            KeyReader::Batch batch = reader.take();
            all.keys += batch.keys;
            all.done = batch.done;
            all.error = batch.error;
        }
        return all;
    }

private slots:
    void init() {
        store_ = std::make_unique<TestStore>();
        db_ = store_->open();
        WriteTransaction transaction(conn());
        for (int cid = 1; cid <= Invoices; ++cid)
            SqlCommand::execute(conn(), QStringLiteral("insert into title (cid, 发票号码) values "
                                                       "(%1, '%2')")
                                            .arg(cid)
                                            .arg(10000000 + cid));
        transaction.commit();
    }
    void cleanup() {
        db_.reset();
        store_.reset();
    }

    // From another thread, before the statement starts or while it runs; by a deadline.
    void endlessStatementIsBrokenOff_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("interrupt before it starts") << "before";
        QTest::newRow("interrupt from another thread") << "thread";
        QTest::newRow("deadline") << "deadline";
        QTest::newRow("deadline already passed") << "passed";
    }
    void endlessStatementIsBrokenOff() {
        QFETCH(QString, how);
        StatementInterrupt interrupt;
        interrupt.attach(conn());
        std::thread other;
        if (how == u"before")
            interrupt.interrupt();
        else if (how == u"thread")
            other = std::thread([&interrupt] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                interrupt.interrupt();
            });
        else
            interrupt.interruptAfter(how == u"deadline" ? 100 : 0);
        QVERIFY(!run(QStringLiteral("select %1").arg(endless())));
        QVERIFY(interrupt.isInterrupted());
        if (other.joinable())
            other.join();
        interrupt.reset();
        connectionStillWorks();
        interrupt.release();
        connectionStillWorks();
    }

    // Within its deadline a statement reads to its end; a real failure is not taken for one
    // broken off.
    void finishedOrFailedStatementIsNotInterrupted() {
        StatementInterrupt interrupt;
        interrupt.attach(conn());
        interrupt.interruptAfter(60000);
        int rows = 0;
        QVERIFY(run(allKeys(), &rows));
        QCOMPARE(rows, Invoices);
        QVERIFY(!run(QStringLiteral("select cid from no_such_table")));
        QVERIFY(!interrupt.isInterrupted());
        interrupt.release();
        connectionStillWorks();
    }

    // A new search breaks off the one still running on the reader's connection.
    void keyReaderBreaksOffTheRunningStatement() {
        KeyReader reader(conn());
        reader.start(endlessKeys(), {}, 10);
        waitUntilEndlessRuns();
        reader.start(allKeys(), {}, 10);
        KeyReader::Batch batch = readToTheEnd(reader);
        QVERIFY(batch.done);
        const QVector<qint64> keys = batch.keys;
        QCOMPARE(keys.size(), Invoices);
        QCOMPARE(keys.first(), qint64(Invoices));

        reader.start(QStringLiteral("select cid from no_such_table"), {}, 10);
        const QString error = readToTheEnd(reader).error;
        QVERIFY(error.contains("no_such_table"));
    }

    // A reader whose last reading is done, or dropped, has nothing for the server to break off:
    // a cancel request would cost the server a process and hold up the next reading.
    void idleKeyReaderSendsNoCancelRequest() {
        if (!TestStore::onServer())
            QSKIP("a file's statements are broken off without a request");
        KeyReader reader(conn());
        reader.start(allKeys(), {}, 10);
        QVERIFY(readToTheEnd(reader).done);
        const int before = ServerCancel::requestsSent();
        reader.start(allKeys(), {}, 10);
        QCOMPARE(readToTheEnd(reader).keys.size(), Invoices);
        reader.stop();
        reader.start(allKeys(), {}, 10);
        QCOMPARE(readToTheEnd(reader).keys.size(), Invoices);
        QCOMPARE(ServerCancel::requestsSent(), before);
    }

    // The first keys come while the statement still runs (a server sends a result only as its
    // buffer fills, unless asked for a batch), all of the first batch even when its first row
    // is slow to come (on the server a pause before it), and the reader's open read blocks no
    // writes of another workstation.
    void firstKeysComeWhileTheStatementRuns() {
        const QString slowStart = TestStore::onServer()
                                      ? QStringLiteral("(select count(*) - 1 from pg_sleep(0.1))")
                                      : QStringLiteral("0");
        KeyReader reader(conn());
        reader.start(QStringLiteral("select cid from title where cid > %1 union all %2")
                         .arg(slowStart, endlessKeys()),
                     {}, 10);
        QVector<qint64> keys;
        QDeadlineTimer limit(60000);
        while (keys.size() < 10 && !limit.hasExpired()) {
            reader.wait(1000);
            keys += reader.take().keys;
        }
        QVERIFY(keys.size() >= 10);
        waitUntilEndlessRuns();

        const auto otherDesk = store_->open(Database::Creation::ExistingOnly);
        SqlCommand::execute(otherDesk->connection(),
                            "update title set 购货单位名称 = '乙' where cid = 1");
        SqlCommand::execute(otherDesk->connection(),
                            "insert into title (cid, 发票号码) values (1000, '20000000')");

        reader.start(allKeys(), {}, 10);
        QCOMPARE(readToTheEnd(reader).keys.size(), Invoices + 1);
    }

    // Values reach the statement as they are, quotes, backslashes and question marks included.
    void valuesReachTheStatementAsTheyAre() {
        const QString name = QStringLiteral("O'Brien \\ 公司?");
        QSqlQuery q(conn());
        q.prepare("update title set 购货单位名称 = ? where cid = 7");
        q.addBindValue(name);
        QVERIFY(q.exec());
        KeyReader reader(conn());
        reader.start("select cid from title where 购货单位名称 = ? or cid = ? or 发票号码 = '?'",
                     {name, 9}, 10);
        KeyReader::Batch batch = readToTheEnd(reader);
        QCOMPARE(batch.error, QString());
        std::sort(batch.keys.begin(), batch.keys.end());
        QCOMPARE(batch.keys, (QVector<qint64>{7, 9}));
    }

    // open() waits at most its wait for the first rows; the statement goes on in the
    // background until the next search breaks it off, whose rows then come from the background
    // as well. A real failure still fails open().
    void openGivesUpAfterItsWait() {
        RowSet rs(conn(), QStringLiteral("select * from title where cid > %1").arg(endless()));
        rs.setIncrementalFetch(10);
        rs.setFirstRowsWait(50);
        rs.open();
        QCOMPARE(rs.rowCount(), 0);
        QVERIFY(rs.isFetching());

        waitUntilEndlessRuns();
        rs.close();
        rs.setSql("select * from title order by cid desc");
        rs.setFirstRowsWait(0);
        rs.open();
        QTRY_COMPARE_WITH_TIMEOUT(rs.value("cid").toLongLong(), qint64(Invoices), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!rs.isFetching(), 30000);
        QCOMPARE(rs.rowCount(), Invoices);

        rs.close();
        rs.setSql("select * from title where cid > (select count(*) from no_such_table)");
        rs.setFirstRowsWait(600000);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.open());
        connectionStillWorks();
    }
};

QTEST_GUILESS_MAIN(StatementInterruptTest)
#include "StatementInterruptTest.moc"
