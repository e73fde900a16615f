/*
 * Tests RowSet, a cursor over the rows of one query that reads typed values and writes edits back
 * through a QSqlDatabase connection. Before each test function, init builds a fresh TestStore and
 * Database and seeds three invoices with their lines; cleanup drops both afterwards. Each test
 * drives a RowSet through open, moves, setValue, post, cancel, saveAll, master links, refresh and
 * sorting. It then checks the result in two ways: through the RowSet's signals, caught with
 * QSignalSpy, and by reading the tables back with scalar. Some tests open a second connection from
 * the same store to write as another session.
 */
#include "RowSet.h"
#include "Currency.h"
#include "Database.h"
#include "DbError.h"
#include "PinyinCollation.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "TestStore.h"

#include <QCollator>
#include <QDate>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

// Three invoices (cid 1..3) with lines; invoice 3 has two lines, 2 has one, 1 none.
class RowSetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store_;
    // Opened by store_ in init and reset before it in cleanup.
    std::unique_ptr<Database> db_;

    // Every RowSet and helper here uses this connection, so it is valid only between init and
    // cleanup.
    QSqlDatabase conn() const { return db_->connection(); }
    // Translates the SQL for the connection's dialect and binds params under the parameter names
    // the translation found. It returns column 0 of the first row, or a null QVariant when there
    // is no row, so callers cannot tell a missing row from a null value.
    QVariant scalar(const QString& sql, const QVariantHash& params = {}) const {
        const auto t = SqlDialect::forDatabase(conn()).translate(sql);
        QSqlQuery q = SqlCommand::run(conn(), t.sql,
                                      SqlCommand::bindValues(conn(), t.parameterNames, params));
        return q.next() ? q.value(0) : QVariant();
    }
    // Runs a statement for its effect only; nothing is read back.
    void exec(const QString& sql) { SqlCommand::execute(conn(), sql); }

private slots:
    // Qt Test calls this before every test function, so each test starts from the same three title
    // rows and three detail rows.
    void init() {
        store_ = std::make_unique<TestStore>();
        db_ = store_->open();
        // The numbers and the NULL buyer of cid 3 are relied on later: '%22%' matches only cid 2,
        // and the pinyin sort puts the null name first.
        exec("insert into title (cid, 发票号码, 购货单位名称, 是否收款) values (1, '00000011', "
             "'张三', true)");
        exec("insert into title (cid, 发票号码, 购货单位名称, 是否收款) values (2, '00000022', "
             "'李四', false)");
        exec("insert into title (cid, 发票号码, 购货单位名称, 是否收款) values (3, '00000003', "
             "NULL, false)");
        // Amounts go in as text. '1.5' later reads as Currency::fromUnits(15000), which means four
        // decimal places of units.
        exec("insert into detail (cid, 货物应税名称, 金额) values (3, '纸', '1.5')");
        exec("insert into detail (cid, 货物应税名称, 金额) values (3, '笔', '20')");
        exec("insert into detail (cid, 货物应税名称, 金额) values (2, '墨', '0.01')");
    }
    // Qt Test calls this after every test function.
    void cleanup() {
        db_.reset();
        store_.reset();
    }

    // Opening a RowSet that is already open leaves it as it is. The current row stays at 2 and
    // rowsReset is not emitted.
    void openTwiceKeepsPosition() {
        RowSet rs(conn(), "select * from title order by cid desc");
        rs.open();
        QCOMPARE(rs.state(), RowSet::State::Browse);
        QCOMPARE(rs.rowCount(), 3);
        // With order by cid desc, row 0 is cid 3.
        QCOMPARE(rs.value("cid").toLongLong(), 3);
        rs.moveTo(2);
        QSignalSpy resets(&rs, &RowSet::rowsReset);
        rs.open();
        QCOMPARE(rs.currentRow(), 2);
        QCOMPARE(resets.count(), 0);
        // A column named rid never appears among the columns a caller sees.
        QVERIFY(!rs.columns().contains("rid"));
    }

    // Types come from the table, not from the values. 数量 is null on this row yet reports Double,
    // and 开票日期 reports QDate although row 1 holds no date.
    void valuesAreTyped() {
        RowSet rs(conn(), "select * from detail where cid=:cid order by id");
        rs.setParam("cid", 3);
        rs.open();
        QCOMPARE(rs.value("金额").value<Currency>(), Currency::fromUnits(15000));
        QCOMPARE(rs.value("cid").typeId(), int(QMetaType::LongLong));
        QVERIFY(rs.value("数量").isNull());
        QCOMPARE(rs.columnType("数量"), int(QMetaType::Double));
        QCOMPARE(rs.columnType("金额"), qMetaTypeId<Currency>());
        RowSet title(conn(), "select * from title where cid = 1");
        title.open();
        // A flag stored as true reads back as a bool QVariant, not as an integer.
        QCOMPARE(title.value("是否收款"), QVariant(true));
        QCOMPARE(title.columnType("开票日期"), int(QMetaType::QDate));
    }

    // What becomes of an unposted assignment.
    void pendingEditFate_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("written");
        // Post, a move, saveAll and append write a pending assignment; reload, cancel and close
        // drop it.
        QTest::newRow("post") << "post" << true;
        QTest::newRow("move to another row") << "move" << true;
        QTest::newRow("save all") << "saveAll" << true;
        QTest::newRow("append") << "append" << true;
        QTest::newRow("reload") << "reload" << false;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("close") << "close" << false;
    }
    // setValue on row 0 (cid 3) switches to Edit without writing, as the scalar check before the
    // action confirms.
    void pendingEditFate() {
        QFETCH(QString, action);
        QFETCH(bool, written);
        RowSet rs(conn(), "select * from title order by cid desc");
        rs.open();
        rs.setValue("收款人", "王五");
        QCOMPARE(rs.state(), RowSet::State::Edit);
        QVERIFY(scalar("select 收款人 from title where cid=3").isNull());
        // The map is keyed by the data row's action name. std::map::at throws for an unknown name,
        // so a misspelt data row fails instead of doing nothing.
        const std::map<QString, std::function<void()>> actions = {
            {"post", [&] { rs.post(); }},       {"move", [&] { rs.next(); }},
            {"saveAll", [&] { rs.saveAll(); }}, {"append", [&] { rs.append(); }},
            {"reload", [&] { rs.reload(); }},   {"cancel", [&] { rs.cancel(); }},
            {"close", [&] { rs.close(); }}};
        actions.at(action)();
        QCOMPARE(scalar("select 收款人 from title where cid=3").toString(),
                 written ? QString("王五") : QString());
        // The count stays 3 even for append, because the new row is never touched and so is never
        // inserted.
        QCOMPARE(scalar("select count(*) from title").toInt(), 3);
    }

    // Cancel brings back the value as read and emits dataChanged exactly once.
    void cancelRestoresTheRow() {
        RowSet rs(conn(), "select * from title order by cid");
        rs.open();
        rs.setValue("购货单位名称", "改");
        QSignalSpy changes(&rs, &RowSet::dataChanged);
        rs.cancel();
        QCOMPARE(rs.value("购货单位名称").toString(), QString("张三"));
        QCOMPARE(changes.count(), 1);
    }

    // The columnChanged handler assigns 金额 from 数量, which nests a second setValue inside the
    // first.
    void assignmentSignalsChainDepthFirst() {
        RowSet rs(conn(), "select * from detail where cid=:cid order by id");
        rs.setParam("cid", 3);
        rs.open();
        QStringList log;
        connect(&rs, &RowSet::columnChanged, this, [&](const QString& c) {
            log << "changed " + c;
            if (c == "数量")
                rs.setValue("金额",
                            QVariant::fromValue(Currency::fromDouble(rs.value("数量").toDouble())));
        });
        connect(&rs, &RowSet::dataChanged, this, [&](const QString& c) { log << "data " + c; });
        rs.setValue("数量", 2.0);
        // The nested assignment finishes, both columnChanged and dataChanged, before the outer
        // dataChanged fires.
        QCOMPARE(log, QStringList({"changed 数量", "changed 金额", "data 金额", "data 数量"}));
        log.clear();
        rs.setValue("数量", 2.0);
        QCOMPARE(log.size(), 4); // an equal value notifies too
        // Currency::fromDouble(2.0) gives 20000 units, the same four-place scale as
        // fromUnits(15000) for 1.5.
        QCOMPARE(rs.value("金额").value<Currency>(), Currency::fromUnits(20000));
    }

    // Each real move emits one dataChanged, and so does reload, which also returns to row 0. The
    // third next does not move, so the total is 2 + 1 = 3, each with an empty column argument.
    void movingAndReloadingNotify() {
        RowSet rs(conn(), "select * from title");
        rs.open();
        QSignalSpy changes(&rs, &RowSet::dataChanged);
        rs.next();
        rs.next();
        rs.next(); // already last: no move
        rs.reload();
        QCOMPARE(changes.count(), 3);
        for (const auto& args : changes)
            QCOMPARE(args.at(0).toString(), QString());
        QCOMPARE(rs.currentRow(), 0);
    }

    void parametersAreValuesNotText() {
        // The quoted ':no' is literal text, not a parameter, so it only ever compares with the
        // string ":no".
        RowSet rs(conn(), "select * from title where 发票号码 like :no or 购货单位名称 = ':no'");
        // The name is matched ignoring a leading colon and letter case. The value with quotes is
        // bound as a value, so it matches no 发票号码.
        rs.setParam(":NO", "x' or '1'='1");
        rs.open();
        QCOMPARE(rs.rowCount(), 0);
        // '%22%' matches only '00000022', the invoice with cid 2.
        rs.setParam("no", "%22%");
        rs.reload();
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.value("cid").toLongLong(), 2);
    }

    // Values reach the database as given, whatever characters they hold and whatever column
    // they meet, and find the rows that hold them.
    void valuesArriveAsGiven_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<int>("matches");
        // The string holds a quote, a backslash, LIKE wildcards, double quotes, a newline and
        // statement terminators. It must come back unchanged and run as no statement.
        const QString odd = "O'Brien \\ %_ \"北京\"\n'); delete from detail; --";
        QTest::newRow("quotes, backslash, wildcards")
            << "货物应税名称" << QVariant(odd) << QVariant(odd) << 1;
        // An integer given to a text column reads back as its digits in text.
        QTest::newRow("number given for text")
            << "货物应税名称" << QVariant(12345678) << QVariant("12345678") << 1;
        // 0.1 + 0.2 is not 0.3 in double. Both the equality match and the read must keep every
        // bit, so the value may not pass through rounded text.
        QTest::newRow("double to its last digit")
            << "数量" << QVariant(0.1 + 0.2) << QVariant(0.1 + 0.2) << 1;
        QTest::newRow("huge negative") << "数量" << QVariant(-1.5e300) << QVariant(-1.5e300) << 1;
        // Null is stored as null, and equals nothing.
        QTest::newRow("null text") << "货物应税名称" << QVariant(QString()) << QVariant() << 0;
    }
    // The row is inserted with cid 99 through positional binding, then counted by '=' with the
    // same bound value. The final count of 4 (three seeded lines plus this one) shows that no line
    // was deleted.
    void valuesArriveAsGiven() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, read);
        QFETCH(int, matches);
        // Only the column name is spliced into the SQL text, quoted by the dialect; the values
        // stay bound as '?'.
        const SqlDialect dialect = SqlDialect::forDatabase(conn());
        SqlCommand::run(conn(), dialect.insertStatement("detail", {"cid", column}), {99, value});
        QSqlQuery found =
            SqlCommand::run(conn(),
                            QString("SELECT count(*) FROM detail WHERE cid = ? AND %1 = ?")
                                .arg(dialect.quoteName(column)),
                            {99, value});
        QVERIFY(found.next());
        QCOMPARE(found.value(0).toInt(), matches);
        RowSet rs(conn(), "select * from detail where cid = 99");
        rs.open();
        QCOMPARE(rs.value(column), read);
        QCOMPARE(scalar("select count(*) from detail").toInt(), 4);
    }

    // The columns are known without asking the database at every open, yet a column added
    // since shows, typed and writable, at the next open of a list read whole or by keys.
    void reopenSeesAColumnAddedSince_data() {
        QTest::addColumn<int>("firstRows");
        QTest::newRow("read whole") << 0;
        QTest::newRow("read by keys") << 2;
    }
    // The column is added on the same connection after the first open. The reload must still see
    // it as writable and typed Double, in both fetch modes.
    void reopenSeesAColumnAddedSince() {
        QFETCH(int, firstRows);
        RowSet rs(conn(), "select * from title order by cid desc");
        rs.setIncrementalFetch(firstRows);
        rs.open();
        QVERIFY(!rs.hasColumn("备用"));
        SqlCommand::run(conn(), SqlDialect::forDatabase(conn()).addColumn(
                                    "title", {"备用", ColumnType::Double}));
        rs.reload();
        QVERIFY(rs.isColumnWritable("备用"));
        QCOMPARE(rs.columnType("备用"), int(QMetaType::Double));
    }

    // setMaster binds detail's :cid to title's cid. Title runs cid 3, 2, 1, so detail shows 2
    // lines, then 1 line (墨), then none.
    void detailFollowsMaster() {
        RowSet title(conn(), "select * from title order by cid desc");
        RowSet detail(conn(), "select * from detail where cid=:cid");
        detail.setMaster(&title, "cid", "cid", "cid");
        title.open();
        detail.open();
        QCOMPARE(detail.rowCount(), 2);
        title.next();
        QCOMPARE(detail.rowCount(), 1);
        QCOMPARE(detail.value("货物应税名称").toString(), QString("墨"));
        title.next();
        QVERIFY(detail.isEmpty());
        detail.append();
        // A row appended to an empty detail still takes cid 1 from the master's current row.
        QCOMPARE(detail.value("cid").toLongLong(), 1);
        QVERIFY(detail.isUntouchedInsert());
        // Any assignment, even an empty string, makes the insert count as touched, so saveAll
        // writes it.
        detail.setValue("货物应税名称", "");
        QVERIFY(!detail.isUntouchedInsert());
        detail.saveAll();
        // The three seeded lines hold ids 1 to 3, so a saved new line gets a larger id.
        QVERIFY(detail.value("id").toLongLong() > 3);
        QCOMPARE(scalar("select cid from detail where id=:id", {{"id", detail.value("id")}}),
                 QVariant(1));
        QCOMPARE(scalar("select 货物应税名称 from detail where cid=1").toString(), QString(""));
        // The empty string is stored as '' and not as NULL.
        QVERIFY(!scalar("select 货物应税名称 from detail where cid=1").isNull());
    }

    // While the new invoice is unsaved, detail shows nothing. Once title.post gives it cid 4,
    // detail.append takes that key.
    void linesOfANewInvoiceTakeItsKey() {
        RowSet title(conn(), "select * from title order by cid desc");
        RowSet detail(conn(), "select * from detail where cid=:cid");
        detail.setMaster(&title, "cid", "cid", "cid");
        title.open();
        detail.open();
        title.append();
        QVERIFY(detail.isEmpty());
        title.setValue("发票号码", "9");
        title.post();
        detail.append();
        QCOMPARE(detail.value("cid").toLongLong(), 4);
    }

    // A pending edit in the detail is posted when the master moves, and the detail returns to
    // Browse.
    void masterMovePostsDetailEdit() {
        RowSet title(conn(), "select * from title order by cid desc");
        RowSet detail(conn(), "select * from detail where cid=:cid");
        detail.setMaster(&title, "cid", "cid", "cid");
        title.open();
        detail.open();
        detail.setValue("数量", 4.0);
        title.next();
        QCOMPARE(scalar("select 数量 from detail where cid=3 order by id").toDouble(), 4.0);
        QCOMPARE(detail.state(), RowSet::State::Browse);
    }

    void untouchedNewRowIsDropped() {
        RowSet rs(conn(), "select * from detail order by id");
        rs.open();
        rs.moveTo(1);
        // The ids run 纸, 笔, 墨. Inserting at row 1 gives [纸, new, 笔, 墨].
        rs.insert();
        QCOMPARE(rs.currentRow(), 1);
        QCOMPARE(rs.rowCount(), 4);
        rs.moveTo(3); // the row after the new one, formerly row 2
        // Leaving the untouched new row drops it, giving [纸, 笔, 墨], so the target 墨 moves from
        // index 3 to index 2.
        QCOMPARE(rs.rowCount(), 3);
        QCOMPARE(rs.currentRow(), 2);
        QCOMPARE(rs.value("货物应税名称").toString(), QString("墨"));
        QCOMPARE(scalar("select count(*) from detail").toInt(), 3);
    }

    // The seeded cids are 1, 2 and 3, so the new title gets 3 + 1 = 4.
    void newTitleGetsLargestCidPlusOne() {
        RowSet rs(conn(), "select * from title order by cid desc");
        rs.open();
        rs.append();
        rs.setValue("发票号码", "123");
        rs.post();
        QCOMPARE(rs.value("cid").toLongLong(), 4);
    }

    // The two rows in 购货单位 are equal in every shown column. The update and the delete must each
    // reach one row only, by a key that columns() does not list.
    void equalRowsAreAddressedByKey() {
        exec("insert into 购货单位 (单位名称) values ('同名')");
        exec("insert into 购货单位 (单位名称) values ('同名')");
        RowSet rs(conn(), "select  * from 购货单位 order by 单位名称");
        rs.open();
        QCOMPARE(rs.columns(),
                 QStringList({"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"}));
        rs.setValue("纳税人识别号", "91");
        rs.post();
        QCOMPARE(scalar("select count(*) from 购货单位 where 纳税人识别号='91'").toInt(), 1);
        rs.deleteCurrent();
        QCOMPARE(scalar("select count(*) from 购货单位").toInt(), 1);
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.currentRow(), 0);
    }

    // deleteCurrent writes at once, emits rowRemoved once, and leaves the following line, 笔,
    // current.
    void deleteWritesAtOnce() {
        RowSet rs(conn(), "select * from detail where cid=3 order by id");
        rs.open();
        QSignalSpy removed(&rs, &RowSet::rowRemoved);
        rs.deleteCurrent();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(scalar("select count(*) from detail where cid=3").toInt(), 1);
        QCOMPARE(rs.value("货物应税名称").toString(), QString("笔"));
    }

    // Work written with a row shares its transaction: done with the row, undone with it when it
    // fails, for an insert, an update and a delete alike.
    void workWrittenWithARow_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("workFails");
        for (const char* write : {"insert", "update", "delete"}) {
            QTest::addRow("%s", write) << QString::fromLatin1(write) << false;
            QTest::addRow("%s, work fails", write) << QString::fromLatin1(write) << true;
        }
    }
    // The callback runs inside the row's transaction and receives the row's cid. Throwing DbError
    // from it makes the write fail, rolls back the title update made inside the callback, and
    // reaches the caller.
    void workWrittenWithARow() {
        QFETCH(QString, write);
        QFETCH(bool, workFails);
        RowSet rs(conn(), "select * from detail where cid=3 order by id");
        rs.open();
        QVariantList seen;
        rs.setWrittenWith("cid", [&](const QSqlDatabase& db, const QVariant& cid) {
            seen << cid;
            SqlCommand::run(db, "update title set 备注 = 'written with' where cid = 3").finish();
            if (workFails)
                throw DbError(QStringLiteral("work failed"));
        });
        const int linesBefore = scalar("select count(*) from detail where cid=3").toInt();
        try {
            if (write == u"insert") {
                rs.append();
                // There is no master here, so the new line's cid must be set by hand.
                rs.setValue("cid", 3);
                rs.setValue("货物应税名称", "新");
                rs.post();
            } else if (write == u"update") {
                rs.setValue("货物应税名称", "改");
                rs.post();
            } else {
                rs.deleteCurrent();
            }
            QVERIFY(!workFails);
        } catch (const DbError& e) {
            QVERIFY2(workFails, qPrintable(e.message()));
        }
        // For every write, both successful and failed, the callback ran exactly once, with cid 3.
        QCOMPARE(seen, QVariantList{3});
        QCOMPARE(scalar("select 备注 from title where cid=3").toString(),
                 workFails ? QString() : QStringLiteral("written with"));
        const int linesAfter = scalar("select count(*) from detail where cid=3").toInt();
        // Worked case: two lines before an insert give three after, or stay two when the work
        // fails.
        const int expected = workFails            ? linesBefore
                             : write == u"insert" ? linesBefore + 1
                             : write == u"delete" ? linesBefore - 1
                                                  : linesBefore;
        QCOMPARE(linesAfter, expected);
        QCOMPARE(scalar("select count(*) from detail where 货物应税名称 = '改'").toInt(),
                 int(write == u"update" && !workFails));
    }

    // A value stored by another statement of this program shows as read: unassigned columns
    // take it, an assignment still pending stays, and the save compares against it.
    void noteStoredIsTheValueRead() {
        RowSet rs(conn(), "select * from title order by cid");
        rs.open();
        rs.moveTo(2); // cid 3
        rs.setValue("备注1", "typed");
        rs.setValue("收款人", "typed too");
        exec("update title set 大写金额 = '壹圆整', 收款人 = '另存' where cid = 3");
        QSignalSpy changed(&rs, &RowSet::dataChanged);
        // 大写金额 was not assigned, so it takes the stored value. 收款人 was assigned, so it keeps the
        // typed value. One dataChanged is emitted.
        rs.noteStored(3, {{"大写金额", "壹圆整"}, {"收款人", "另存"}});
        QCOMPARE(rs.value("大写金额").toString(), QStringLiteral("壹圆整"));
        QCOMPARE(rs.value("收款人").toString(), QStringLiteral("typed too"));
        QCOMPARE(changed.count(), 1);
        rs.post(); // 收款人 read as 另存 now: no change elsewhere is found
        QCOMPARE(scalar("select 收款人 from title where cid=3").toString(),
                 QStringLiteral("typed too"));
        rs.noteStored(1, {{"大写金额", "零圆整"}}); // another row, not current
        // Row 0 is cid 1; noteStored updates the held values of a row that is not current.
        QCOMPARE(rs.value(0, "大写金额").toString(), QStringLiteral("零圆整"));
    }

    void moneyIsStoredAsPlainDecimal() {
        RowSet rs(conn(), "select * from detail where cid=2");
        rs.open();
        // The text '12.3400' becomes 123400 units, and fromUnits(5) is 0.0005.
        rs.setValue("金额", "12.3400");
        rs.setValue("税额", QVariant::fromValue(Currency::fromUnits(5)));
        rs.post();
        // A server's NUMERIC(19,4) shows its four places; the value is the same.
        const bool server = TestStore::onServer();
        QCOMPARE(scalar("select cast(金额 as text) from detail where cid=2").toString(),
                 QString(server ? "12.3400" : "12.34"));
        QCOMPARE(scalar("select cast(税额 as text) from detail where cid=2").toString(),
                 QString("0.0005"));
        rs.reload();
        // After the reload, the value reads back as the same Currency, whatever text the store
        // showed.
        QCOMPARE(rs.value("金额").value<Currency>(), Currency::fromUnits(123400));
    }

    void datesAndFlagsRoundTrip() {
        RowSet rs(conn(), "select * from title where cid=2");
        rs.open();
        rs.setValue("开票日期", QDate(2008, 9, 5));
        rs.setValue("含税单价", true);
        rs.post();
        QCOMPARE(scalar("select 开票日期 from title where cid=2").toString(),
                 QString("2008-09-05"));
        // A date is stored as ISO text and a flag as 1. After the reload, both read back as QDate
        // and bool.
        QCOMPARE(scalar("select 含税单价 from title where cid=2").toInt(), 1);
        rs.reload();
        QCOMPARE(rs.value("开票日期").toDate(), QDate(2008, 9, 5));
        QCOMPARE(rs.value("含税单价"), QVariant(true));
    }

    void badValuesAreRefused_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // Refused are: non-numeric text, a comma decimal, a 251-character name, the auto-numbered
        // id and an unknown column.
        QTest::newRow("text for a number") << "数量" << QVariant("abc");
        QTest::newRow("text for an amount") << "金额" << QVariant("1,5");
        QTest::newRow("name too long") << "货物应税名称" << QVariant(QString(251, u'字'));
        QTest::newRow("auto-number key") << "id" << QVariant(99);
        QTest::newRow("unknown column") << "nosuch" << QVariant(1);
    }
    void badValuesAreRefused() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        RowSet rs(conn(), "select * from detail where cid=3");
        rs.open();
        // The refusal throws before Edit is entered, so the state stays Browse.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(column, value));
        QCOMPARE(rs.state(), RowSet::State::Browse);
    }

    // A join over two tables has no single table to write to. Each of the 3 lines matches its
    // title, the rows still read typed, and writableTable is empty.
    void readOnlyWhenSeveralTables() {
        RowSet rs(conn(), "select title.cid, detail.金额 from title, detail "
                          "where title.cid = detail.cid order by detail.id");
        rs.open();
        QCOMPARE(rs.rowCount(), 3);
        QCOMPARE(rs.value("金额").value<Currency>(), Currency::fromUnits(15000));
        QVERIFY(rs.writableTable().isEmpty());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue("金额", 1));
    }

    void rowDeletedElsewhereIsReported() {
        RowSet rs(conn(), "select * from detail where cid=2");
        rs.open();
        rs.setValue("单位", "个");
        exec("delete * from detail where cid=2");
        // The row vanished after the edit began, so post throws. The state stays Edit, keeping the
        // typed value.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.post());
        QCOMPARE(rs.state(), RowSet::State::Edit);
    }

    void refreshShowsOtherSavesAndKeepsTheRow() {
        const auto other = store_->open();
        RowSet mine(conn(), "select * from title order by cid desc");
        mine.open();
        mine.moveTo(1); // cid 2
        SqlCommand::execute(other->connection(), "update title set 复核='乙' where cid=2");
        SqlCommand::execute(other->connection(),
                            "insert into title (cid, 购货单位名称) values (4, '新')");
        // The insert of cid 4 shifts indices in cid desc order, but refresh keeps the current row
        // by key: cid 2, now at index 2.
        mine.refresh();
        QCOMPARE(mine.rowCount(), 4);
        QCOMPARE(mine.value("cid").toLongLong(), 2);
        QCOMPARE(mine.value("复核").toString(), QString("乙"));
        // Typing in progress stays.
        mine.setValue("开票人", "甲");
        mine.refresh();
        QCOMPARE(mine.state(), RowSet::State::Edit);
        QCOMPARE(mine.value("开票人").toString(), QString("甲"));
    }

    // Reading again rows whose keys stay as they were tells views of the changed rows only, so
    // a cell editor open in a grid stays open; a row added or gone resets the views.
    void refreshTellsViewsOnlyWhatChanged() {
        const auto other = store_->open();
        RowSet mine(conn(), "select * from title order by cid");
        mine.open();
        QSignalSpy resets(&mine, &RowSet::rowsReset);
        QSignalSpy updated(&mine, &RowSet::rowUpdated);
        QSignalSpy moved(&mine, &RowSet::dataChanged);
        SqlCommand::execute(other->connection(), "update title set 复核='乙' where cid=2");
        mine.refresh();
        QCOMPARE(resets.size(), 0);
        QCOMPARE(updated.size(), 1);
        // In cid order, cid 2 is at index 1. The current row, index 0, is not among the changed
        // rows.
        QCOMPARE(updated.first().first().toInt(), 1);
        QCOMPARE(moved.size(), 0); // the current row, cid 1, is unchanged
        SqlCommand::execute(other->connection(), "delete from title where cid=2");
        mine.refresh();
        // A row gone changes the key set, so views are reset once, and the current row stays on
        // cid 1.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(mine.rowCount(), 2);
        QCOMPARE(mine.value("cid").toLongLong(), 1);
    }

    void twoConnectionsEditTheSameRows() {
        const auto other = store_->open();
        RowSet mine(conn(), "select * from title order by cid");
        RowSet theirs(other->connection(), "select * from title order by cid");
        mine.open();
        theirs.open();
        theirs.setValue("复核", "乙");
        theirs.post();
        mine.setValue("开票人", "甲"); // read before their write, written after it
        // Only the assigned column is written, so their 复核 survives the later post from mine.
        mine.post();
        mine.reload();
        QCOMPARE(mine.value("复核").toString(), QString("乙"));
        QCOMPARE(mine.value("开票人").toString(), QString("甲"));
    }

    void saveAllRereadsTheCurrentRow() {
        RowSet rs(conn(), "select * from title where cid=2");
        rs.open();
        exec("update title set 开票人='赵' where cid=2");
        // Nothing is pending, yet saveAll rereads the current row and picks up the other
        // statement's value.
        rs.saveAll();
        QCOMPARE(rs.value("开票人").toString(), QString("赵"));
    }

    void aboutToPostLetsEditorsWrite() {
        RowSet rs(conn(), "select * from title where cid=2");
        rs.open();
        rs.edit();
        // The handler assigns during the post triggered by next, after edit() entered Edit with
        // nothing assigned.
        connect(&rs, &RowSet::aboutToPost, this, [&] { rs.setValue("密码7", "00000022"); });
        rs.next(); // nothing assigned yet: the editor's text still goes in
        rs.saveAll();
        QCOMPARE(scalar("select 密码7 from title where cid=2").toString(), QString("00000022"));
    }

    void jetStatementsRun() {
        RowSet unpaid(conn(), "select * from title where 是否收款=false order by cid");
        unpaid.open();
        QCOMPARE(unpaid.rowCount(), 2);
        SqlCommand::execute(conn(), "delete * from qry1");
        // This uses Jet syntax: Str, + concatenation, a double-quoted literal and [bracketed]
        // names, along with a :pcm parameter. Only 李四's invoice, '00000022', qualifies, and it
        // shows as " 22  李四".
        SqlCommand::execute(conn(),
                            "insert into  qry1 \nSELECT title.cid, Str([发票号码])+\"  \"+"
                            "[购货单位名称] AS hcom,title.小写金额 as tje FROM title\n"
                            " WHERE  1=1 and 购货单位名称=:pcm",
                            {{"pcm", "李四"}});
        RowSet report(conn(), "SELECT * FROM qry1 order by hcom ");
        report.open();
        QCOMPARE(report.rowCount(), 1);
        QCOMPARE(report.value("hcom").toString(), QString(" 22  李四"));
    }

    // A list sorted before it is first opened: every open and reload shows it in that order,
    // and rows come in at the end until the next reload.
    void sortGivenBeforeOpen() {
        for (const char* name : {"上海", "北京", "安徽"})
            exec(QString("insert into 购货单位 (单位名称) values ('%1')").arg(name));
        RowSet rs(conn(), "select  * from 购货单位 order by 单位名称");
        // Pinyin order gives anhui, beijing, shanghai, and after the reload guangzhou falls
        // between beijing and shanghai.
        rs.sortBy("单位名称", Qt::AscendingOrder, &PinyinCollation::collator());
        auto names = [&] {
            QStringList got;
            for (int r = 0; r < rs.rowCount(); ++r)
                got << rs.value(r, "单位名称").toString();
            return got;
        };
        rs.open();
        QCOMPARE(names(), (QStringList{"安徽", "北京", "上海"}));
        exec("insert into 购货单位 (单位名称) values ('广州')");
        rs.reload();
        QCOMPARE(names(), (QStringList{"安徽", "北京", "广州", "上海"}));
    }

    void sortsInMemory_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<qint64>>("cids");
        // 李, 王 and 张 sort by pinyin as li, wang, zhang, with cid 3's null name before them.
        QTest::newRow("text by pinyin, null first")
            << "购货单位名称" << int(Qt::AscendingOrder) << QList<qint64>{3, 2, 4, 1};
        QTest::newRow("text descending")
            << "购货单位名称" << int(Qt::DescendingOrder) << QList<qint64>{1, 4, 2, 3};
        // The amounts 0.5, 9 and 10 compare as numbers (as text, '10' would precede '9'), with cid
        // 3's missing amount first.
        QTest::newRow("money by value")
            << "小写金额" << int(Qt::AscendingOrder) << QList<qint64>{3, 4, 2, 1};
        QTest::newRow("dates") << "开票日期" << int(Qt::DescendingOrder)
                               << QList<qint64>{1, 2, 4, 3};
        QTest::newRow("flags") << "是否收款" << int(Qt::AscendingOrder)
                               << QList<qint64>{4, 3, 2, 1}; // stable: equal rows keep their order
    }
    // Loaded rows are 4, 3, 2, 1, so moveTo(1) makes cid 3 current. Deleting every title proves
    // the sort uses only rows already held.
    void sortsInMemory() {
        QFETCH(QString, column);
        QFETCH(int, order);
        QFETCH(QList<qint64>, cids);
        exec("insert into title (cid, 购货单位名称, 是否收款) values (4, '王五', false)");
        exec("update title set 小写金额='9' where cid=2");
        exec("update title set 小写金额='10' where cid=1");
        exec("update title set 小写金额='0.5' where cid=4");
        exec("update title set 开票日期='2008-01-02' where cid=2");
        exec("update title set 开票日期='2009-01-01' where cid=1");
        exec("update title set 开票日期='2007-12-31' where cid=4");
        RowSet rs(conn(), "select * from title order by cid desc");
        rs.open();
        rs.moveTo(1);
        const qint64 current = rs.value("cid").toLongLong();
        exec("delete from title"); // the sort must not read again
        QCollator pinyin{QLocale(QLocale::Chinese, QLocale::China)};
        rs.sortBy(column, Qt::SortOrder(order), &pinyin);
        QList<qint64> got;
        for (int r = 0; r < rs.rowCount(); ++r)
            got << rs.value(r, "cid").toLongLong();
        QCOMPARE(got, cids);
        // The current row follows its cid through the sort and does not stay at index 1.
        QCOMPARE(rs.value("cid").toLongLong(), current);
    }
};

// Builds a main that runs every private slot without a GUI application.
QTEST_GUILESS_MAIN(RowSetTest)
#include "RowSetTest.moc"
