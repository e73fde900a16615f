#include "ChangeFeed.h"
#include "Database.h"
#include "DbError.h"
#include "PrivateServer.h"
#include "RowSet.h"
#include "ServerLink.h"
#include "SqlCommand.h"
#include "StoreLocation.h"
#include "TestStore.h"

#include <QSignalSpy>
#include <QSqlDriver>
#include <QTest>
#include <functional>
#include <optional>

// The server restarts under an open program: the step that meets the broken link says so in
// the user's words, the next step opens the link again, and what was typed is saved then,
// checked against the other desks' saves as any save is.
class ServerRestartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateServer> server_;

    ConnectionDescription description() const {
        return StoreLocation::forServer(server_->host(), server_->port(),
                                        QStringLiteral("postgres"), QStringLiteral("fapiao"));
    }
    QString storedBuyer() const {
        Database db(description());
        QSqlQuery q = SqlCommand::run(
            db.connection(), QStringLiteral("SELECT 购货单位名称 FROM title WHERE cid = 1"));
        return q.next() ? q.value(0).toString() : QString();
    }
    static std::optional<DbError> errorOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            return e;
        }
        return std::nullopt;
    }
    static void requireLinkLost(const std::optional<DbError>& error) {
        QVERIFY2(error, "the step after the restart did not fail");
        QVERIFY2(error->message().contains(QStringLiteral("连接断开")) &&
                     error->message().contains(QStringLiteral("请再试一次")),
                 qPrintable(error->message()));
    }

private slots:
    void initTestCase() {
        if (!TestStore::onServer())
            QSKIP("needs the PostgreSQL server programs (a FAPIAO_TEST_PG run)");
        server_ = std::make_unique<PrivateServer>();
        QVERIFY(server_->isRunning());
        Database db(description());
        SqlCommand::run(db.connection(),
                        QStringLiteral("INSERT INTO title (cid, 发票号码, 购货单位名称) "
                                       "VALUES (1, '00000001', '原名')"));
    }
    void cleanupTestCase() { server_.reset(); }

    // The typed name stays pending through the failed save; the next save writes it, or is
    // refused when another desk saved the same column while the link was down.
    void saveAfterRestart_data() {
        QTest::addColumn<bool>("otherDeskSaves");
        QTest::newRow("nobody else saved") << false;
        QTest::newRow("another desk saved meanwhile") << true;
    }
    void saveAfterRestart() {
        QFETCH(bool, otherDeskSaves);
        {
            Database reset(description());
            SqlCommand::run(reset.connection(),
                            QStringLiteral("UPDATE title SET 购货单位名称 = '原名' WHERE cid = 1"));
        }
        Database a(description());
        RowSet list(a.connection(), QStringLiteral("select * from title order by cid"));
        list.open();
        list.setValue(QStringLiteral("购货单位名称"), QStringLiteral("甲的修改"));
        QVERIFY(server_->restart());

        requireLinkLost(errorOf([&] { list.post(); }));
        QVERIFY(list.isEditing());
        QCOMPARE(list.value(QStringLiteral("购货单位名称")).toString(), QStringLiteral("甲的修改"));

        if (otherDeskSaves) {
            Database b(description());
            RowSet other(b.connection(), QStringLiteral("select * from title order by cid"));
            other.open();
            other.setValue(QStringLiteral("购货单位名称"), QStringLiteral("乙的修改"));
            other.post();
        }
        const auto again = errorOf([&] { list.post(); });
        if (again && !again->isConflict())
            QFAIL(qPrintable(again->message()));
        QCOMPARE(again.has_value(), otherDeskSaves);
        QCOMPARE(storedBuyer(),
                 otherDeskSaves ? QStringLiteral("乙的修改") : QStringLiteral("甲的修改"));
        QCOMPARE(list.isEditing(), otherDeskSaves);
    }

    // A long list reads its keys on a second link in the background: after the restart the step
    // that meets the broken link says so, and the next one lists the rows on new links.
    void keyedListAfterRestart() {
        Database a(description());
        RowSet list(a.connection(), QStringLiteral("select * from title"));
        list.setIncrementalFetch(100);
        list.open();
        QCOMPARE(list.rowCount(), 1);
        QVERIFY(server_->restart());

        requireLinkLost(errorOf([&] { list.reload(); }));
        list.reload();
        list.fetchAll();
        QCOMPARE(list.rowCount(), 1);
        QCOMPARE(list.value(QStringLiteral("发票号码")).toString(), QStringLiteral("00000001"));
    }

    // A connection that listens for other desks' changes hears the server go as it goes: the
    // next step opens a new link, listening again, and says what happened; the one after works.
    void listeningLinkAfterRestart() {
        Database a(description());
        QSqlDriver* driver = a.connection().driver();
        QVERIFY(driver->subscribeToNotification(QStringLiteral("fapiao_test")));
        QVERIFY(server_->restart());
        QTRY_VERIFY(ServerLink::isBroken(a.connection()));

        RowSet list(a.connection(), QStringLiteral("select * from title order by cid"));
        requireLinkLost(errorOf([&] { list.open(); }));
        list.open();
        QCOMPARE(list.rowCount(), 1);
        QSignalSpy heard(driver, &QSqlDriver::notification);
        {
            Database b(description());
            SqlCommand::run(b.connection(), QStringLiteral("NOTIFY fapiao_test"));
        }
        QTRY_COMPARE(heard.size(), 1);
    }

    // What was committed while the link was down went unheard: the change feed's link tells
    // lists read before from lists read since.
    void changeFeedNamesEachLink() {
        Database a(description());
        ChangeFeed feed(a.connection());
        QVERIFY(feed.start());
        const qint64 before = feed.link();
        QVERIFY(before != 0);
        QVERIFY(server_->restart());
        QTRY_VERIFY(ServerLink::isBroken(a.connection()));
        QCOMPARE(feed.link(), 0);
        requireLinkLost(errorOf([&] { ServerLink::restore(a.connection()); }));
        QVERIFY(feed.link() != 0);
        QVERIFY(feed.link() != before);
    }
};

QTEST_MAIN(ServerRestartTest)
#include "ServerRestartTest.moc"
