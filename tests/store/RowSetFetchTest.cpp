/*
 * Checks a RowSet that reads a 12000-invoice list in steps: a first batch of rows when open()
 * returns, the rest appended while the test spins the event loop with QTRY macros, compared
 * against a RowSet opened without incremental reading. initTestCase fills one database once; init
 * copies its files into a fresh directory and opens a Database there, and cleanup closes it, so
 * each test may write freely. Tests cover breaking off a read by close, reload or a new statement,
 * operations that force every row to be read, database-side sorting that keeps the current
 * invoice, and writes made while the read is still open.
 */
#include "Database.h"
#include "DbError.h"
#include "PinyinCollation.h"
#include "RowSet.h"
#include "RowSetModel.h"
#include "SqlCommand.h"
#include "WriteTransaction.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

// Incremental reading of a long invoice list: the keys of the first rows at open, the rest from
// another thread through the event loop, the values of a row when it is asked for. The fixture
// holds more invoices than the row set keeps values of.
class RowSetFetchTest : public QObject {
    Q_OBJECT

    static constexpr int Invoices = 12000;
    // Rows read before open() returns; tests expect at least this many at once.
    static constexpr int FirstRows = 10;
    static constexpr const char* ListSql = "select * from title order by cid desc";

    // Written only by initTestCase; tests work on copies of it in dir_.
    QTemporaryDir filled_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Database> db_;

    QSqlDatabase conn() const { return db_->connection(); }

    static QList<qint64> cids(const RowSet& rs) {
        QList<qint64> list;
        for (int row = 0; row < rs.rowCount(); ++row)
            list << rs.value(row, "cid").toLongLong();
        return list;
    }
    static QStringList names(const RowSet& rs) {
        QStringList list;
        for (int row = 0; row < rs.rowCount(); ++row)
            list << rs.value(row, "购货单位名称").toString();
        return list;
    }
    // firstRowsWait -1: the first rows come from the key reader; otherwise with their values
    // in one statement, as the register reads them.
    std::unique_ptr<RowSet> openIncremental(const QString& sql = ListSql, int firstRowsWait = -1) {
        // The incremental size and the first-rows wait are set before open() so the opening read
        // follows them.
        auto rs = std::make_unique<RowSet>(conn(), sql);
        rs->setIncrementalFetch(FirstRows);
        rs->setFirstRowsWait(firstRowsWait);
        rs->open();
        return rs;
    }

private slots:
    // The invoices are written once; each test starts from a copy of that file.
    void initTestCase() {
        QVERIFY(filled_.isValid());
        // Local to initTestCase, so this connection is closed before init copies the files.
        Database db(filled_.path());
        WriteTransaction transaction(db.connection());
        QSqlQuery q(db.connection());
        q.prepare("insert into title (cid, 发票号码, 购货单位名称) values (?, ?, ?)");
        for (int cid = 1; cid <= Invoices; ++cid) {
            q.addBindValue(cid);
            // Invoice numbers are cid * 7919 modulo 100000, padded to eight digits: cid 13 gives
            // 102947, so "00002947"; this gives the search case varied digits.
            q.addBindValue(QString::number(cid * 7919 % 100000).rightJustified(8, '0'));
            // Every 97th invoice has a null buyer name, 123 of 12000; the others cycle through 500
            // names, so cid 12000 gets 公司0, the name later tests expect for the newest invoice.
            q.addBindValue(cid % 97 == 0 ? QVariant() : QVariant(QString("公司%1").arg(cid % 500)));
            QVERIFY(q.exec());
        }
        transaction.commit();
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        const QDir filled(filled_.path());
        for (const QString& name : filled.entryList(QDir::Files))
            QVERIFY(QFile::copy(filled.filePath(name), QDir(dir_->path()).filePath(name)));
        db_ = std::make_unique<Database>(dir_->path());
    }
    void cleanup() {
        // The database is closed before its directory is deleted; the reverse order would remove
        // files still in use.
        db_.reset();
        dir_.reset();
    }

    void sameRowsAsAFullOpen_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("firstRows");
        QTest::newRow("whole list") << ListSql << "" << FirstRows;
        QTest::newRow("one row first") << ListSql << "" << 1;
        QTest::newRow("search") << "select * from title where 发票号码 like :p order by cid desc"
                                << "%1%" << FirstRows;
        QTest::newRow("fewer rows than the first read")
            << "select * from title where cid <= 5 order by cid desc"
            << "" << FirstRows;
        QTest::newRow("no rows") << "select * from title where cid < 0"
                                 << "" << FirstRows;
    }
    void sameRowsAsAFullOpen() {
        QFETCH(QString, sql);
        QFETCH(QString, pattern);
        QFETCH(int, firstRows);
        RowSet full(conn(), sql);
        // The parameter is set on both sets whatever the statement; only the search statement
        // names :p.
        full.setParam("p", pattern);
        full.open();

        RowSet rs(conn(), sql);
        rs.setParam("p", pattern);
        rs.setIncrementalFetch(firstRows);
        QSignalSpy appended(&rs, &RowSet::rowsAppended);
        QSignalSpy changed(&rs, &RowSet::dataChanged);
        rs.open();
        const int readAtOpen = rs.rowCount();
        // At least the first read, or all rows when fewer exist; more when the background reader
        // was already ahead.
        QVERIFY(readAtOpen >= std::min(firstRows, full.rowCount()));
        QCOMPARE(changed.count(), 1);
        QTRY_VERIFY(!rs.isFetching());

        QCOMPARE(cids(rs), cids(full));
        QCOMPARE(names(rs), names(full));
        QCOMPARE(rs.currentRow(), full.isEmpty() ? -1 : 0);
        QCOMPARE(changed.count(), 1); // background rows leave the current row alone
        int next = readAtOpen;
        // Each rowsAppended carries the first and last row index; each must start right after the
        // previous one and the last must end at the full count, so no row is skipped or sent
        // twice.
        for (const QList<QVariant>& args : appended) {
            QCOMPARE(args[0].toInt(), next);
            next = args[1].toInt() + 1;
        }
        QCOMPARE(next, full.rowCount());
    }

    // A search that takes longer than the wait returns without its rows; a new one breaks it
    // off, and its first rows become current when they come.
    void slowReadIsBrokenOffByTheNext() {
        // The subquery counts an unbounded recursive sequence, so this read cannot finish on its
        // own.
        RowSet rs(conn(),
                  "select * from title where cid > (with recursive n(i) as (select 1 "
                  "union all select i + 1 from n) select count(*) from n) order by cid desc");
        rs.setIncrementalFetch(FirstRows);
        // A zero wait makes open() return before any row arrives.
        rs.setFirstRowsWait(0);
        QSignalSpy changed(&rs, &RowSet::dataChanged);
        rs.open();
        QCOMPARE(rs.rowCount(), 0);
        QCOMPARE(rs.currentRow(), -1);
        QVERIFY(rs.isFetching());

        rs.close();
        rs.setSql(ListSql);
        rs.open();
        // The new statement's first row, cid 12000, becomes current only once the event loop
        // delivers it.
        QTRY_COMPARE(rs.value("cid").toLongLong(), qint64(Invoices));
        QCOMPARE(rs.currentRow(), 0);
        // That last notice carries an empty argument, the same one the placement check waits for.
        QCOMPARE(changed.last().first().toString(), QString());

        // Within the wait the first screen is there, values and all, when open() returns; the
        // rest follows in the background, each row once, also when another program adds a row
        // meanwhile (which follows or not, as the reading meets it).
        rs.setFirstRowsWait(10000);
        rs.reload();
        QCOMPARE(cids(rs), (QList<qint64>{12000, 11999, 11998, 11997, 11996, 11995, 11994, 11993,
                                          11992, 11991}));
        {
            Database other(dir_->path());
            // A second connection on the same files, so the insert comes from outside the row set
            // being read.
            SqlCommand::execute(other.connection(),
                                "insert into title (cid, 发票号码) values (20000, '20000')");
        }
        rs.fetchAll();
        const QList<qint64> all = cids(rs);
        QCOMPARE(QSet<qint64>(all.begin(), all.end()).size(), all.size());
        // Either count passes; the first three rows, read before the insert, stay as they were.
        QVERIFY(all.size() == Invoices || all.size() == Invoices + 1);
        QCOMPARE(all.mid(0, 3), (QList<qint64>{12000, 11999, 11998}));
    }

    // Rows are read while a grid paints them: a value of the wrong type shows as stored
    // instead of ending the program.
    void unreadableValueShowsAsStored() {
        SqlCommand::execute(conn(), "update title set 小写金额 = '95301.5d' where cid = 7");
        RowSet rs(conn(), ListSql);
        rs.setIncrementalFetch(FirstRows);
        rs.open();
        rs.fetchAll();
        // cid 7 sits at row 11993 of the descending list, where row 0 is cid 12000.
        QCOMPARE(rs.value(Invoices - 7, "小写金额").toString(), QString("95301.5d"));
        QCOMPARE(rs.value(Invoices - 7, "cid").toLongLong(), 7);
    }

    void closeDropsTheRead() {
        auto rs = openIncremental();
        QSignalSpy appended(rs.get(), &RowSet::rowsAppended);
        // Closed mid-read: no rowsAppended may follow, even after 50 ms of event loop.
        rs->close();
        QVERIFY(!rs->isFetching());
        QTest::qWait(50);
        QCOMPARE(appended.count(), 0);
        QCOMPARE(rs->rowCount(), 0);

        rs->open();
        rs->reload(); // a new search while the old one is still being read
        QVERIFY(rs->rowCount() >= FirstRows);
        rs->close();
        rs->setSql("select * from title where cid <= 20 order by cid desc");
        rs->open();
        QTRY_VERIFY(!rs->isFetching());
        // Only the 20 rows of the new statement, down to cid 1: nothing from the dropped reads is
        // mixed in.
        QCOMPARE(rs->rowCount(), 20);
        QCOMPARE(rs->value(19, "cid").toLongLong(), 1);
    }

    void operationsNeedingAllRowsReadThem_data() {
        QTest::addColumn<std::function<void(RowSet&)>>("operation");
        QTest::addColumn<int>("rowsRead");
        QTest::addColumn<qint64>("currentCid");
        QTest::newRow("last") << std::function<void(RowSet&)>([](RowSet& rs) { rs.last(); })
                              << Invoices << qint64(1);
        QTest::newRow("fetch all")
            << std::function<void(RowSet&)>([](RowSet& rs) { rs.fetchAll(); }) << Invoices
            << qint64(Invoices);
        // Row 500 of the descending list is cid 11500, and reaching it needs rows 0 to 500, 501 in
        // all.
        QTest::newRow("move beyond the rows read")
            << std::function<void(RowSet&)>([](RowSet& rs) { rs.moveTo(500); }) << 501
            << qint64(Invoices - 500);
        // A target past the end lands on the last row, cid 1, after reading everything.
        QTest::newRow("move past the end")
            << std::function<void(RowSet&)>([](RowSet& rs) { rs.moveTo(Invoices + 5); }) << Invoices
            << qint64(1);
        // Stepping past row 9, the last of the first read, needs an eleventh row: row 10, cid
        // 11990.
        QTest::newRow("next from the last row read")
            << std::function<void(RowSet&)>([](RowSet& rs) {
                   rs.moveTo(FirstRows - 1);
                   rs.next();
               })
            << FirstRows + 1 << qint64(Invoices - FirstRows);
        // -1 skips the row-count check; cid 2 is at row 11998, near the end.
        QTest::newRow("locate a late row")
            << std::function<void(RowSet&)>([](RowSet& rs) { rs.moveTo(rs.locate("cid", 2)); })
            << -1 << qint64(2);
    }
    void operationsNeedingAllRowsReadThem() {
        QFETCH(std::function<void(RowSet&)>, operation);
        QFETCH(int, rowsRead);
        QFETCH(qint64, currentCid);
        auto rs = openIncremental();
        operation(*rs);
        if (rowsRead >= 0)
            QVERIFY(rs->rowCount() >= rowsRead);
        // The read is still running exactly when fewer than 12000 rows are in the set; operations
        // that read everything leave nothing running.
        QCOMPARE(rs->isFetching(), rs->rowCount() < Invoices);
        QCOMPARE(rs->value("cid").toLongLong(), currentCid);
    }

    // A sort shows its first rows without waiting for the current invoice's place (here the
    // last row); whatever comes right after the sort acts on that invoice all the same.
    void sortKeepsTheCurrentInvoice_data() {
        QTest::addColumn<std::function<void(RowSet&)>>("operation");
        QTest::addColumn<QString>("remainingName"); // of the newest invoice afterwards
        QTest::addColumn<int>("firstRowsWait");
        for (const int wait : {-1, 10000}) {
            // Each operation is added twice, once per reading mode, named in the row.
            const auto newRow = [wait](const char* name) -> QTestData& {
                return QTest::addRow("%s, %s", name,
                                     wait < 0 ? "keys read" : "first screen in one statement");
            };
            newRow("read") << std::function<void(RowSet&)>([](RowSet& rs) {
                QCOMPARE(rs.value("cid").toLongLong(), qint64(Invoices));
                QCOMPARE(rs.value(rs.currentRow(), "cid").toLongLong(), qint64(Invoices));
            }) << QString("公司0")
                           << wait;
            newRow("edit") << std::function<void(RowSet&)>([](RowSet& rs) {
                rs.setValue("购货单位名称", "改过的公司");
                rs.post();
            }) << QString("改过的公司")
                           << wait;
            // A deleted newest invoice leaves no row, and the name read back becomes an empty
            // QString.
            newRow("delete") << std::function<void(RowSet&)>([](RowSet& rs) { rs.deleteCurrent(); })
                             << QString() << wait;
            newRow("step back") << std::function<void(RowSet&)>([](RowSet& rs) {
                rs.prior();
                QCOMPARE(rs.value("cid").toLongLong(), qint64(Invoices - 1));
            }) << QString("公司0")
                                << wait;
            newRow("placed later") << std::function<void(RowSet&)>([](RowSet& rs) {
                QSignalSpy moved(&rs, &RowSet::dataChanged);
                // Taken before waiting, because placing may already be over when the operation
                // starts; only then is no notice expected.
                const bool placing = rs.isPlacingCurrent();
                QTRY_VERIFY(!rs.isPlacingCurrent());
                if (placing) // the windows hear of its place
                    QTRY_VERIFY(moved.contains({QString()}));
                // In ascending order the newest invoice is the last row, 11999.
                QCOMPARE(rs.currentRow(), Invoices - 1);
            }) << QString("公司0") << wait;
        }
    }
    void sortKeepsTheCurrentInvoice() {
        QFETCH(std::function<void(RowSet&)>, operation);
        QFETCH(QString, remainingName);
        QFETCH(int, firstRowsWait);
        auto rs = openIncremental(ListSql, firstRowsWait);
        RowSet lines(conn(), "select * from detail where cid=:cid");
        // Detail lines follow the title set by cid, so their parameter shows which invoice the
        // sort left current.
        lines.setMaster(rs.get(), "cid", "cid", "cid");
        lines.open();
        rs->sortBy("cid", Qt::AscendingOrder);
        QVERIFY(rs->rowCount() >= FirstRows);
        // The first row already follows the ascending order, while the detail parameter still
        // names cid 12000, the invoice current before the sort.
        QCOMPARE(rs->value(0, "cid").toLongLong(), qint64(1));
        QCOMPARE(lines.param("cid").toLongLong(), qint64(Invoices));
        operation(*rs);
        QSqlQuery newest =
            SqlCommand::run(conn(), "select 购货单位名称 from title where cid = ?", {Invoices});
        QCOMPARE(newest.next() ? newest.value(0).toString() : QString(), remainingName);
    }

    void appendGoesAfterEveryRow() {
        auto rs = openIncremental();
        // Appending first reads every row, so the new row's index is 12000 and nothing is left
        // reading.
        rs->append();
        QVERIFY(!rs->isFetching());
        QCOMPARE(rs->rowCount(), Invoices + 1);
        QCOMPARE(rs->currentRow(), Invoices);
        rs->cancel();
    }

    void locateFindsNothingAfterReadingAll() {
        auto rs = openIncremental();
        // A cid larger than any is searched through the whole list, so every row ends up read.
        QCOMPARE(rs->locate("cid", Invoices + 1), -1);
        QCOMPARE(rs->rowCount(), Invoices);
        // The first null name in descending order is cid 11931, the highest multiple of 97 not
        // above 12000; its row is 12000 - 123 * 97 = 69.
        QCOMPARE(rs->locate("购货单位名称", QVariant()), Invoices - Invoices / 97 * 97);
    }

    // The database sorts, pinyin for Chinese text; equal values newest first, and descending
    // turns the whole order round.
    void sortRunsInTheDatabase_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<int>("firstRowsWait");
        // Eight rows: each reading mode, with and without reload, in both directions.
        for (const int wait : {-1, 10000})
            for (const bool reload : {false, true}) {
                const char* reading = wait < 0 ? "keys read" : "first screen in one statement";
                const char* when = reload ? "read again" : "as sorted";
                QTest::addRow("ascending, %s, %s", when, reading)
                    << int(Qt::AscendingOrder) << reload << wait;
                QTest::addRow("descending, %s, %s", when, reading)
                    << int(Qt::DescendingOrder) << reload << wait;
            }
    }
    void sortRunsInTheDatabase() {
        QFETCH(int, order);
        QFETCH(bool, reload);
        QFETCH(int, firstRowsWait);
        auto rs = openIncremental(ListSql, firstRowsWait);
        rs->sortBy("购货单位名称", Qt::SortOrder(order), &PinyinCollation::collator());
        if (reload)
            rs->reload(); // the sort stays in force
        QTRY_VERIFY(!rs->isFetching());
        QCOMPARE(rs->rowCount(), Invoices);

        RowSet all(conn(), ListSql);
        all.open();
        QList<std::pair<QVariant, qint64>> expected;
        for (int row = 0; row < all.rowCount(); ++row)
            expected.append({all.value(row, "购货单位名称"), all.value(row, "cid").toLongLong()});
        const QCollator& pinyin = PinyinCollation::collator();
        std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            const bool nullA = a.first.isNull(), nullB = b.first.isNull();
            // Nulls sort before any text: a null a against a text b gives 0 - 1 = -1; two nulls
            // compare equal and fall to the cid rule.
            const int c = nullA || nullB ? int(!nullA) - int(!nullB)
                                         : pinyin.compare(a.first.toString(), b.first.toString());
            // Ties put the higher cid, the newer invoice, first.
            return c != 0 ? c < 0 : a.second > b.second;
        });
        if (order == Qt::DescendingOrder)
            std::reverse(expected.begin(), expected.end());
        // Every 37th row is compared, 325 rows spread over the whole list.
        for (int row = 0; row < Invoices; row += 37)
            QCOMPARE(rs->value(row, "cid").toLongLong(), expected[row].second);
    }

    // The read statement stays open while the writes go through. Each row costs the reader
    // some work (a few seconds for the list here), so it is still reading on a fast machine.
    void writesWhileReading() {
        auto rs = openIncremental(
            "select * from title where length(randomblob(400000)) > 0 order by cid desc");
        // Row 3 is cid 11997, the invoice whose detail line is added below.
        rs->moveTo(3);
        rs->setValue("购货单位名称", "改过的公司");
        rs->post();
        RowSet lines(conn(), "select * from detail where cid=:cid");
        lines.setParam("cid", Invoices - 3);
        lines.open();
        lines.append();
        lines.setValue("货物应税名称", "纸");
        lines.post();
        // A set with no rows, used only to append a new invoice, cid 12001.
        RowSet other(conn(), "select * from title where cid = 0");
        other.open();
        other.append();
        other.setValue("cid", Invoices + 1);
        other.post();
        rs->moveTo(5);
        rs->deleteCurrent();
        // All four writes are done and the read is still open.
        QVERIFY(rs->isFetching());
        QTRY_VERIFY_WITH_TIMEOUT(!rs->isFetching(), 60000);

        const QList<qint64> read = cids(*rs);
        QCOMPARE(QSet<qint64>(read.begin(), read.end()).size(), read.size());
        // Sorted when walked from the end means descending from the front, as the statement orders
        // it.
        QVERIFY(std::is_sorted(read.rbegin(), read.rend()));
        // cid 1, the last row, shows the read reached the end after the writes.
        QVERIFY(read.contains(1));
        QCOMPARE(rs->value(3, "购货单位名称").toString(), QString("改过的公司"));

        RowSet check(conn(), "select * from title where 购货单位名称 = '改过的公司'");
        check.open();
        // The edit reached the database exactly once.
        QCOMPARE(check.rowCount(), 1);
    }

    void modelGrowsWithTheRows() {
        RowSet rs(conn(), ListSql);
        rs.setIncrementalFetch(FirstRows);
        RowSetModel model(&rs, {"cid", "购货单位名称"});
        // The tester checks every model signal and index against Qt's model rules while rows are
        // appended.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy current(&model, &RowSetModel::currentRowChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        rs.open();
        QVERIFY(model.rowCount() >= FirstRows); // more when the reader was quicker
        // One currentRowChanged at open; background rows add none, as the later check shows.
        QCOMPARE(current.count(), 1);
        QTRY_VERIFY(!rs.isFetching());
        QCOMPARE(model.rowCount(), Invoices);
        // The last row of the descending list is cid 1, shown as text in column 0.
        QCOMPARE(model.data(model.index(Invoices - 1, 0)).toString(), QString("1"));
        QCOMPARE(current.count(), 1);
        QCOMPARE(model.currentRow(), 0);
        rs.reload();
        rs.close(); // mid-read
        // Closing during the reload's read empties the model at once.
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(RowSetFetchTest)
#include "RowSetFetchTest.moc"
