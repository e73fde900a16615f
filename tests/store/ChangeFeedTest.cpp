/*
 * Tests that commits made through one connection reach a list open on another, and the StoreChange
 * payload that carries them. Each Desk opens its own connection on a shared TestStore, a RowSet
 * over the title table, and a ChangeFeed whose changed signal drives a LiveLists that follows the
 * RowSet. The tests fill the store through desk A, reload both lists, start B's feed and then
 * commit through A. Arrival at B is awaited with the QTRY macros and ArrivalMs, since the feed
 * delivers through the event loop.
 */
#include "ChangeFeed.h"
#include "Database.h"
#include "DbError.h"
#include "LiveLists.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "StoreChange.h"
#include "TestStore.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

// Two desks on one store, each with its own connection: what one commits shows in the other's
// open list without a refresh by hand, and an edit pending there is left as typed.
class ChangeFeedTest : public QObject {
    Q_OBJECT

    // Arrival is waited for, never timed: generous against a busy machine.
    static constexpr int ArrivalMs = 15000;

    struct Desk {
        // db is declared before list and feed, so it is built first and db->connection() is valid
        // when they are constructed from it.
        explicit Desk(const TestStore& store, int incremental)
            : db(store.open()), list(db->connection(), QStringLiteral("select * from title "
                                                                      "order by cid")),
              feed(db->connection()) {
            // Set before open() so the first read already uses the chosen mode; the data rows pass
            // 0 for reading whole and 2 for reading by keys.
            list.setIncrementalFetch(incremental);
            list.open();
            lists.follow(&list);
            // The feed is not started here; each test calls feed.start() itself after both lists
            // are loaded.
            QObject::connect(&feed, &ChangeFeed::changed, &lists, &LiveLists::apply);
        }
        QList<qint64> cids() {
            // Under incremental reading some rows may not be fetched yet; fetchAll makes rowCount
            // cover every row before the keys are listed.
            list.fetchAll();
            QList<qint64> found;
            for (int r = 0; r < list.rowCount(); ++r)
                found << list.value(r, QStringLiteral("cid")).toLongLong();
            return found;
        }
        QString valueOf(qint64 cid, const QString& column) {
            const int row = list.locate(QStringLiteral("cid"), cid);
            // A cid that is not in the list gives an empty string instead of an error, so QTRY can
            // keep polling until a row arrives.
            return row < 0 ? QString() : list.value(row, column).toString();
        }
        std::unique_ptr<Database> db;
        RowSet list;
        ChangeFeed feed;
        LiveLists lists;
    };

    static void fillThreeInvoices(const QSqlDatabase& db) {
        // QString::arg replaces every %1, so cid 2 gets the text '原2' as well as key 2.
        for (int cid : {1, 2, 3})
            SqlCommand::execute(db, QStringLiteral("insert into title (cid, 复核) values (%1, "
                                                   "'原%1')")
                                        .arg(cid));
    }

private slots:
    void payloadRoundTrip_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<int>("kind");
        QTest::newRow("invoice added") << "title" << QVariant(qint64(12)) << 0;
        QTest::newRow("buyer by name") << "购货单位" << QVariant(QString("某某公司")) << 1;
        QTest::newRow("rows of a table") << "sp" << QVariant() << 2;
        // An empty table name with no key must still survive the round trip.
        QTest::newRow("the file changed") << "" << QVariant() << 1;
    }
    void payloadRoundTrip() {
        QFETCH(QString, table);
        QFETCH(QVariant, key);
        QFETCH(int, kind);
        // kind is carried as an int in the data table and cast back here, so the rows only use
        // values 0 to 2.
        const StoreChange sent{table, key, StoreChange::Kind(kind)};
        const auto read = StoreChange::fromPayload(sent.payload());
        QVERIFY(read);
        QCOMPARE(read->table, table);
        QCOMPARE(read->key, key);
        QCOMPARE(int(read->kind), kind);
        // Four malformed payloads, including the empty string, must all give an empty result
        // rather than a partial change.
        for (const QString& foreign : {QString(), QStringLiteral("title"),
                                       QStringLiteral("title\tX\t1"), QStringLiteral("a\tA\t1\t2")})
            QVERIFY2(!StoreChange::fromPayload(foreign), qPrintable(foreign));
    }

    // A adds, changes and deletes invoices while B has typed into invoice 1 without saving.
    // B's list shows A's work in its place; B's typing stays and B's save is checked as ever:
    // refused when A changed the same column of invoice 1 first, else written.
    void othersCommitsShowWhileAnEditWaits_data() {
        QTest::addColumn<int>("incremental");
        QTest::addColumn<bool>("aChangesTheEditedRow");
        QTest::newRow("list read whole") << 0 << false;
        QTest::newRow("list read by keys") << 2 << false;
        QTest::newRow("list read whole, same row") << 0 << true;
        QTest::newRow("list read by keys, same row") << 2 << true;
    }
    void othersCommitsShowWhileAnEditWaits() {
        QFETCH(int, incremental);
        QFETCH(bool, aChangesTheEditedRow);
        TestStore store;
        // A's list is opened before the rows exist, so it is empty until the reload below.
        Desk a(store, 0);
        fillThreeInvoices(a.db->connection());
        Desk b(store, incremental);
        a.list.reload();
        b.list.reload();
        // Started before A commits anything; only commits after this point are expected at B.
        QVERIFY(b.feed.start());
        const QString column = QStringLiteral("复核");
        // B's current row is the first one, cid 1, so this leaves invoice 1 in Edit state without
        // posting it.
        b.list.setValue(column, QStringLiteral("乙的输入")); // invoice 1, not saved

        // Row 1 is cid 2 and, after the next step, row 2 is cid 3; A ends with invoices 1, 2 and
        // 10.
        a.list.moveTo(1);
        a.list.setValue(column, QStringLiteral("甲改2"));
        a.list.moveTo(2);
        a.list.deleteCurrent();
        a.list.append();
        const qint64 added = 10;
        a.list.setValue(QStringLiteral("cid"), added);
        a.list.setValue(column, QStringLiteral("甲加"));
        a.list.post();
        if (aChangesTheEditedRow) {
            a.list.moveTo(0);
            a.list.setValue(column, QStringLiteral("甲改1"));
            a.list.post();
        }

        // Polled rather than compared once: cids() refetches on each try until the feed has
        // applied A's delete and insert.
        QTRY_COMPARE_WITH_TIMEOUT(b.cids(), (QList<qint64>{1, 2, added}), ArrivalMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.valueOf(2, column), QStringLiteral("甲改2"), ArrivalMs);
        QCOMPARE(b.valueOf(added, column), QStringLiteral("甲加"));
        // The applied changes must neither post nor cancel B's pending edit, nor move its current
        // row away from cid 1.
        QCOMPARE(b.list.state(), RowSet::State::Edit);
        QCOMPARE(b.list.value(QStringLiteral("cid")).toLongLong(), 1);
        QCOMPARE(b.list.value(column).toString(), QStringLiteral("乙的输入"));

        if (aChangesTheEditedRow) {
            try {
                // A changed the same column of invoice 1 first, so B's post must throw
                // ChangedElsewhere and leave A's value stored.
                b.list.post();
                QFAIL("a save over another desk's change was not refused");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::ChangedElsewhere);
            }
            QCOMPARE(a.valueOf(1, column), QStringLiteral("甲改1"));
        } else {
            b.list.post();
            // A's own list only sees B's post after a refresh, since A's feed is never started.
            a.list.refresh();
            QCOMPARE(a.valueOf(1, column), QStringLiteral("乙的输入"));
        }
    }

    // A server tells each change with its table and key, and never a desk its own.
    void serverNamesTheChangeAndLeavesOutOurOwn() {
        if (!TestStore::onServer())
            QSKIP("the local file tells only that it changed");
        TestStore store;
        Desk a(store, 0);
        fillThreeInvoices(a.db->connection());
        Desk b(store, 0);
        a.list.reload();
        b.list.reload();
        QVERIFY(b.feed.start());
        // Each emission carries a QList<StoreChange> as its first argument; several changes can
        // come in one batch.
        QSignalSpy heard(&b.feed, &ChangeFeed::changed);
        b.list.setValue(QStringLiteral("复核"), QStringLiteral("乙"));
        // B's own commit comes first; the feed must leave it out and report only A's delete.
        b.list.post(); // invoice 1, B's own
        a.list.moveTo(1);
        a.list.deleteCurrent(); // invoice 2, committed after B's
        QList<StoreChange> changes;
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), ArrivalMs);
        for (const auto& batch : heard)
            changes += batch.at(0).value<QList<StoreChange>>();
        // Exactly one change across all batches: the removal of invoice 2 with its table and key.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].table, QStringLiteral("title"));
        QCOMPARE(changes[0].key, QVariant(qint64(2)));
        QCOMPARE(changes[0].kind, StoreChange::Kind::Removed);
    }
};

QTEST_MAIN(ChangeFeedTest)
#include "ChangeFeedTest.moc"
