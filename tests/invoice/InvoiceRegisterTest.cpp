/*
 * Qt Test cases for InvoiceRegister, each run against its own InvoiceFixture. A test seeds headers
 * and lines straight into the store, builds the register over the fixture's connection and both
 * row sets, and usually calls open(). It then invokes a handler: search text, a title click, the
 * N1/N2/N7 actions, or add, copy, change or delete invoice. Each test checks both the row sets'
 * position and state and the rows read back through raw SQL. Several cases are data-driven through
 * their _data slots. The last test writes from two threads, each on its own connection to the same
 * store.
 */
#include "InvoiceRegister.h"
#include "Currency.h"
#include "DbError.h"
#include "InvoiceFixture.h"
#include "InvoiceSearch.h"
#include "InvoiceWriter.h"
#include "SearchAsTyped.h"
#include "SqlCommand.h"
#include "SqlDialect.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <thread>

namespace {
// Name is a detail column and Buyer a title column; both are used across the tests below.
const QString Name = QStringLiteral("货物应税名称");
const QString Buyer = QStringLiteral("购货单位名称");
} // namespace

class InvoiceRegisterTest : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void emptySearchBeforeAndAfterTyping();
    void searchKeepsPendingEdits();
    void searchAsTypedRunsTheLatestText();
    void sortCyclesMarkers();
    void sortByDateAndNumber();
    void newestFirstNeedsNoSort();
    void addLine();
    void addLineWithoutCurrentInvoiceIsRefused();
    void addLineToHeaderNotYetWritten();
    void deleteAndEditLine();
    void linesArePostedOnMoves_data();
    void linesArePostedOnMoves();
    void addInvoice();
    void invoiceNumberIsChecked_data();
    void invoiceNumberIsChecked();
    void addInvoiceShowsItDespiteSearch();
    void copyInvoice();
    void changeInvoiceNumber();
    void deleteInvoice();
    void twoConnectionsNeverShareACid();
};

// Invoices 1..6 with values in the searched columns; 7 has every searched column null.
static void addSearchFixture(InvoiceFixture& f) {
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("00012345")}});
    f.addHeader(2, {{Buyer, QStringLiteral("北京ABC公司")}});
    f.addHeader(3, {{QStringLiteral("购货单位银行"), QStringLiteral("工商银行 100%账户")}});
    f.addHeader(4, {{QStringLiteral("购货单位地址"), QStringLiteral("上海 a_b 路")}});
    f.addHeader(5, {{QStringLiteral("收款人"), QStringLiteral("abc")}});
    // 备注1 holds 北京, yet the "Chinese" row expects only cid 2, so the search reads 备注 but not 备注1.
    f.addHeader(6, {{QStringLiteral("备注"), QStringLiteral("加急")},
                    {QStringLiteral("备注1"), QStringLiteral("北京")}});
    f.addHeader(7, {{QStringLiteral("销货单位名称"), QStringLiteral("北京")}});
}

void InvoiceRegisterTest::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("cids");
    QTest::newRow("number") << QStringLiteral("1234") << QList<qint64>{1};
    // "abc" matches 收款人 "abc" on 5 and "北京ABC公司" on 2. Matches are listed newest cid first.
    QTest::newRow("ASCII case ignored") << QStringLiteral("abc") << QList<qint64>{5, 2};
    QTest::newRow("Chinese") << QStringLiteral("北京") << QList<qint64>{2};
    QTest::newRow("remark, not 备注1") << QStringLiteral("加急") << QList<qint64>{6};
    // A bare % matches every invoice with a non-null searched column, which leaves out 7.
    QTest::newRow("percent is a wildcard")
        << QStringLiteral("%") << QList<qint64>{6, 5, 4, 3, 2, 1};
    // _ stands for one character, so a_c matches "abc" and "ABC". The "a_b" on 4 fails because a c
    // must follow.
    QTest::newRow("underscore is a wildcard") << QStringLiteral("a_c") << QList<qint64>{5, 2};
    QTest::newRow("wildcards inside") << QStringLiteral("工商%账") << QList<qint64>{3};
    // The leading blank is kept, and no stored value has a blank before abc.
    QTest::newRow("taken untrimmed") << QStringLiteral(" abc") << QList<qint64>{};
    QTest::newRow("no match") << QStringLiteral("无此") << QList<qint64>{};
}

void InvoiceRegisterTest::search() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, cids);
    InvoiceFixture f;
    addSearchFixture(f);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    reg.lcEditChange(text);
    QCOMPARE(f.listedCids(), cids);
    // After a search the first match is current, or there is no current row (-1) when nothing
    // matched.
    QCOMPARE(f.titleqry->currentRow(), cids.isEmpty() ? -1 : 0);
}

void InvoiceRegisterTest::emptySearchBeforeAndAfterTyping() {
    InvoiceFixture f;
    addSearchFixture(f);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    // Before any typing the list holds all seven. Once text has been typed and cleared, the empty
    // search lists only invoices with a searched value, so 7 drops out.
    QCOMPARE(f.listedCids(), (QList<qint64>{7, 6, 5, 4, 3, 2, 1}));
    reg.lcEditChange(QStringLiteral("a"));
    reg.lcEditChange(QString());
    QCOMPARE(f.listedCids(), (QList<qint64>{6, 5, 4, 3, 2, 1}));
}

void InvoiceRegisterTest::searchKeepsPendingEdits() {
    InvoiceFixture f;
    f.addHeader(1);
    f.addLine(1, {{Name, QStringLiteral("甲")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    f.titleqry->setValue(QStringLiteral("备注"), QStringLiteral("刚输入"));
    f.detailqry->setValue(Name, QStringLiteral("乙"));
    // The search posts pending edits in both row sets before it requeries; the database reads
    // below prove they were written.
    reg.lcEditChange(QStringLiteral("x"));
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("备注")),
             (QVariantList{QStringLiteral("刚输入")}));
    QCOMPARE(f.column(QStringLiteral("detail"), Name), (QVariantList{QStringLiteral("乙")}));
}

void InvoiceRegisterTest::searchAsTypedRunsTheLatestText() {
    InvoiceFixture f;
    addSearchFixture(f);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    SearchAsTyped typing(&reg);
    QSignalSpy searched(&typing, &SearchAsTyped::searched);
    typing.textChanged(QStringLiteral("a"));
    typing.textChanged(QStringLiteral("ab"));
    typing.textChanged(QStringLiteral("abc"));
    QCOMPARE(f.titleqry->rowCount(), 7); // nothing searched while keystrokes are waiting
    // Waits until exactly one search has run, carrying only the last of the three texts.
    QTRY_COMPARE(searched.count(), 1);
    QCOMPARE(searched.at(0).at(0).toString(), QStringLiteral("abc"));
    QCOMPARE(f.listedCids(), (QList<qint64>{5, 2}));

    typing.textChanged(QStringLiteral("加急"));
    // flush runs the waiting search at once instead of waiting for the delay, and leaves nothing
    // pending.
    typing.flush();
    QCOMPARE(f.listedCids(), (QList<qint64>{6}));
    QVERIFY(!typing.isPending());
}

void InvoiceRegisterTest::sortCyclesMarkers() {
    InvoiceFixture f;
    f.addHeader(
        1, {{Buyer, QStringLiteral("张三")}, {QStringLiteral("位数"), QStringLiteral("84位")}});
    f.addHeader(
        2, {{Buyer, QStringLiteral("李四")}, {QStringLiteral("位数"), QStringLiteral("108位")}});
    f.addHeader(3, {{Buyer, QStringLiteral("王五")}});
    f.addHeader(4);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();

    // A first click sorts with the Down marker, a second gives Up with the reverse order, and a
    // third returns to Down.
    QVERIFY(reg.DBGridEh2TitleBtnClick(Buyer));
    QCOMPARE(reg.sortMarker(Buyer), TitleSort::Marker::Down);
    QCOMPARE(f.listedCids(), (QList<qint64>{4, 2, 3, 1})); // null, li, wang, zhang
    QVERIFY(reg.DBGridEh2TitleBtnClick(Buyer));
    QCOMPARE(reg.sortMarker(Buyer), TitleSort::Marker::Up);
    QCOMPARE(f.listedCids(), (QList<qint64>{1, 3, 2, 4}));
    QVERIFY(reg.DBGridEh2TitleBtnClick(Buyer));
    QCOMPARE(reg.sortMarker(Buyer), TitleSort::Marker::Down);

    // Clicking another column clears the marker of the previous one.
    QVERIFY(reg.DBGridEh2TitleBtnClick(QStringLiteral("cid")));
    QCOMPARE(reg.sortMarker(Buyer), TitleSort::Marker::None);
    QCOMPARE(reg.sortMarker(QStringLiteral("cid")), TitleSort::Marker::Down);
    QCOMPARE(f.listedCids(), (QList<qint64>{1, 2, 3, 4}));

    // The click on 位数 returns false and changes neither the markers nor the order.
    QVERIFY(!reg.DBGridEh2TitleBtnClick(QStringLiteral("位数")));
    QCOMPARE(reg.sortMarker(QStringLiteral("位数")), TitleSort::Marker::None);
    QCOMPARE(f.listedCids(), (QList<qint64>{1, 2, 3, 4}));
    // The lines follow the invoice that is current after sorting.
    QCOMPARE(f.detailqry->param(QStringLiteral("cid")), f.titleqry->value(QStringLiteral("cid")));
}

void InvoiceRegisterTest::sortByDateAndNumber() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("开票日期"), QDate(2009, 1, 2)},
                    {QStringLiteral("小写金额"), QVariant::fromValue(Currency::fromFen(1000))}});
    f.addHeader(2, {{QStringLiteral("开票日期"), QDate(2008, 12, 30)},
                    {QStringLiteral("小写金额"), QVariant::fromValue(Currency::fromFen(900))}});
    f.addHeader(3, {{QStringLiteral("开票日期"), QDate(2010, 5, 1)},
                    {QStringLiteral("小写金额"), QVariant::fromValue(Currency::fromFen(10000))}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    reg.DBGridEh2TitleBtnClick(QStringLiteral("开票日期"));
    // Dates 2008-12-30, 2009-01-02 and 2010-05-01 give cids 2, 1, 3.
    QCOMPARE(f.listedCids(), (QList<qint64>{2, 1, 3}));
    reg.DBGridEh2TitleBtnClick(QStringLiteral("小写金额"));
    // Amounts of 900, 1000 and 10000 fen give 2, 1, 3, which is numeric order; text order would
    // put "10000" before "900". The second click reverses this to 3, 1, 2.
    QCOMPARE(f.listedCids(), (QList<qint64>{2, 1, 3}));
    reg.DBGridEh2TitleBtnClick(QStringLiteral("小写金额"));
    QCOMPARE(f.listedCids(), (QList<qint64>{3, 1, 2}));
}

// The list, searched or not, comes newest first straight from an index: a store that sorted
// the matches first would show nothing until it had found every one of them.
void InvoiceRegisterTest::newestFirstNeedsNoSort() {
    InvoiceFixture f;
    const SqlDialect dialect = SqlDialect::forDatabase(f.db());
    const bool server = dialect.engine() == SqlDialect::Engine::PostgreSQL;
    if (server) // tables this small are read whole and sorted unless that is ruled out
        SqlCommand::run(f.db(), QStringLiteral("SET enable_sort = off"));
    QString searched = InvoiceSearch::sqlLines().join(u'\n');
    // Each named parameter becomes the literal '%北%', so the statement can be explained without
    // binding values.
    searched.replace(QRegularExpression(QStringLiteral(":\\w+")), QStringLiteral("'%北%'"));
    for (const QString& sql : {InvoiceSearch::initialSql(), searched}) {
        // The server plan is read from column 0 of EXPLAIN, and the other engine's from the fourth
        // column of EXPLAIN QUERY PLAN.
        QSqlQuery plan = SqlCommand::run(f.db(), (server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") +
                                                     dialect.translate(sql).sql);
        QStringList steps;
        while (plan.next())
            steps << plan.value(server ? 0 : 3).toString();
        const QString shown = steps.join(u'|');
        // The test fails if any plan step contains a sort, shown as "Sort" on the server and "TEMP
        // B-TREE" otherwise. The whole plan is printed on failure.
        QVERIFY2(!shown.contains(QStringLiteral("Sort")) &&
                     !shown.contains(QStringLiteral("TEMP B-TREE")),
                 qPrintable(shown));
    }
}

void InvoiceRegisterTest::addLine() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("是否收款"), true}});
    f.addLine(1, {{Name, QStringLiteral("甲")}});
    f.addLine(1, {{Name, QStringLiteral("乙")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    // With 是否收款 set on the header, the register reports the lines as read-only.
    QVERIFY(reg.linesReadOnly());

    reg.N1Click(); // also on a paid invoice

    QCOMPARE(f.count(QStringLiteral("detail"), QStringLiteral("cid = 1")), 3);
    // The new line is the last one in id order. Its Name is written as an empty string, not left
    // null.
    const QVariant name = f.column(QStringLiteral("detail"), Name).last();
    QVERIFY(!name.isNull());
    QCOMPARE(name.toString(), QString());
    QCOMPARE(f.detailqry->rowCount(), 3);
    // The added line becomes current and is already posted.
    QCOMPARE(f.detailqry->currentRow(), 2);
    QCOMPARE(f.detailqry->state(), RowSet::State::Browse);
}

void InvoiceRegisterTest::addLineWithoutCurrentInvoiceIsRefused() {
    InvoiceFixture f;
    f.addHeader(1, {{Buyer, QStringLiteral("甲")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    reg.lcEditChange(QStringLiteral("没有这家"));
    // The search matched nothing, so there is no current invoice; N1Click throws DbError and
    // writes no line.
    QVERIFY_THROWS_EXCEPTION(DbError, reg.N1Click());
    QCOMPARE(f.count(QStringLiteral("detail")), 0);
}

void InvoiceRegisterTest::addLineToHeaderNotYetWritten() {
    InvoiceFixture f;
    f.addHeader(4);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    // There is no open() call here. Typing into the empty result inserts a header that is not yet
    // in the database.
    reg.lcEditChange(QStringLiteral("没有这家"));
    f.titleqry->setValue(Buyer, QStringLiteral("新")); // typing into the empty list inserts
    reg.N1Click();
    QCOMPARE(f.count(QStringLiteral("title")), 2);
    // N1Click must write the new header first so the line gets its cid; no line may be left with a
    // null cid.
    QCOMPARE(f.count(QStringLiteral("detail"), QStringLiteral("cid is null")), 0);
    QCOMPARE(f.column(QStringLiteral("detail"), QStringLiteral("cid")),
             f.column(QStringLiteral("title"), QStringLiteral("cid"), Buyer + " = '新'"));
}

void InvoiceRegisterTest::deleteAndEditLine() {
    InvoiceFixture f;
    f.addHeader(1);
    f.addLine(1, {{Name, QStringLiteral("甲")}});
    f.addLine(1, {{Name, QStringLiteral("乙")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    // N7Click puts the current line into Edit; the test then cancels the edit.
    reg.N7Click();
    QCOMPARE(f.detailqry->state(), RowSet::State::Edit);
    f.detailqry->cancel();
    // N2Click deletes the current line, which is the first, so only 乙 remains.
    reg.N2Click();
    QCOMPARE(f.column(QStringLiteral("detail"), Name), (QVariantList{QStringLiteral("乙")}));
    reg.N2Click();
    reg.N2Click(); // nothing left to delete
    QCOMPARE(f.count(QStringLiteral("detail")), 0);
}

void InvoiceRegisterTest::linesArePostedOnMoves_data() {
    QTest::addColumn<QString>("moment");
    QTest::newRow("another line") << QStringLiteral("line");
    QTest::newRow("a line added") << QStringLiteral("add");
    QTest::newRow("another invoice") << QStringLiteral("invoice");
    QTest::newRow("save") << QStringLiteral("save");
}

void InvoiceRegisterTest::linesArePostedOnMoves() {
    QFETCH(QString, moment);
    InvoiceFixture f;
    f.addHeader(1);
    f.addHeader(2);
    f.addLine(2, {{Name, QStringLiteral("甲")}});
    f.addLine(2, {{Name, QStringLiteral("乙")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    f.detailqry->setValue(Name, QStringLiteral("改"));
    // setValue alone writes nothing; the pending value is still 甲 in the database.
    QCOMPARE(f.column(QStringLiteral("detail"), Name).first().toString(), QStringLiteral("甲"));

    // Each moment must post the pending line edit: moving to another line, adding a line, moving
    // to another invoice, or saving.
    if (moment == u"line")
        f.detailqry->next();
    else if (moment == u"add")
        reg.N1Click();
    else if (moment == u"invoice")
        f.titleqry->next();
    else
        reg.saveInvoice();

    QCOMPARE(f.column(QStringLiteral("detail"), Name).first().toString(), QStringLiteral("改"));
}

void InvoiceRegisterTest::addInvoice() {
    InvoiceFixture f;
    f.addHeader(5);
    f.addHeader(9);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    const qint64 cid = reg.addInvoice(QStringLiteral("0012"), QDate(2008, 9, 5));
    // The new cid is the highest existing cid plus one: with 5 and 9 present it is 10, and no gap
    // is filled.
    QCOMPARE(cid, 10);
    QCOMPARE(f.titleqry->value(QStringLiteral("cid")).toLongLong(), 10);
    QCOMPARE(f.titleqry->value(QStringLiteral("发票号码")).toString(), QStringLiteral("0012"));
    QCOMPARE(f.titleqry->value(QStringLiteral("开票日期")).toDate(), QDate(2008, 9, 5));
    // 中文日期 is written from the date, with zero-padded month and day.
    QCOMPARE(f.titleqry->value(QStringLiteral("中文日期")).toString(),
             QStringLiteral("2008年09月05日"));
    for (const char* flag : {"是否收款", "含税单价", "是否打印格式"}) {
        const QVariant v = f.titleqry->value(QString::fromUtf8(flag));
        // Each flag is written as false, not left null.
        QVERIFY2(!v.isNull() && !v.toBool(), flag);
    }
    // The new invoice is current and has no lines.
    QCOMPARE(f.detailqry->rowCount(), 0);
}

void InvoiceRegisterTest::invoiceNumberIsChecked_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("digits") << QStringLiteral("00012345") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("letter") << QStringLiteral("123a") << false;
    QTest::newRow("blank") << QStringLiteral("123 ") << false;
    // Only ASCII digits are accepted, so full-width digits, blanks, signs and letters are all
    // refused.
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << false;
    QTest::newRow("sign") << QStringLiteral("-1") << false;
}

void InvoiceRegisterTest::invoiceNumberIsChecked() {
    QFETCH(QString, number);
    QFETCH(bool, accepted);
    InvoiceFixture f;
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    if (accepted) {
        reg.addInvoice(number);
        QCOMPARE(f.count(QStringLiteral("title")), 1);
    } else {
        // A refused number throws DbError and writes no header.
        QVERIFY_THROWS_EXCEPTION(DbError, reg.addInvoice(number));
        QCOMPARE(f.count(QStringLiteral("title")), 0);
    }
}

void InvoiceRegisterTest::addInvoiceShowsItDespiteSearch() {
    InvoiceFixture f;
    f.addHeader(1, {{Buyer, QStringLiteral("甲")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    reg.lcEditChange(QStringLiteral("甲"));
    reg.addInvoice(QStringLiteral("77"));
    // The new invoice 2 is current even though the search text does not match it, because the
    // register goes back to listing everything.
    QCOMPARE(f.titleqry->value(QStringLiteral("cid")).toLongLong(), 2);
    QVERIFY(reg.listsEverything());
}

void InvoiceRegisterTest::copyInvoice() {
    InvoiceFixture f;
    f.addHeader(3, {{Buyer, QStringLiteral("甲公司")},
                    {QStringLiteral("发票号码"), QStringLiteral("111")},
                    {QStringLiteral("是否收款"), true},
                    {QStringLiteral("含税单价"), true},
                    {QStringLiteral("开票日期"), QDate(2008, 9, 5)},
                    {QStringLiteral("中文日期"), QStringLiteral("2008年09月05日")}});
    f.addLine(3, {{Name, QStringLiteral("一")}, {QStringLiteral("数量"), 2.0}});
    f.addLine(3, {{Name, QStringLiteral("二")}});
    f.addHeader(1);
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    f.titleqry->setValue(QStringLiteral("备注"), QStringLiteral("未保存的修改")); // saved first

    // The copy gets cid 4, one above the highest existing cid of 3.
    QCOMPARE(reg.copyInvoice(QStringLiteral("222"), QDate(2026, 12, 1)), 4);

    QCOMPARE(f.titleqry->value(QStringLiteral("cid")).toLongLong(), 4);
    QCOMPARE(f.titleqry->value(Buyer).toString(), QStringLiteral("甲公司"));
    // The pending 备注 edit is posted before copying, so the copy carries it.
    QCOMPARE(f.titleqry->value(QStringLiteral("备注")).toString(), QStringLiteral("未保存的修改"));
    QCOMPARE(f.titleqry->value(QStringLiteral("发票号码")).toString(), QStringLiteral("222"));
    // 是否收款 is reset on the copy while 含税单价 is kept.
    QCOMPARE(f.titleqry->value(QStringLiteral("是否收款")).toBool(), false);
    QCOMPARE(f.titleqry->value(QStringLiteral("含税单价")).toBool(), true);
    // The copy is a new invoice of the day it is made.
    QCOMPARE(f.titleqry->value(QStringLiteral("开票日期")).toDate(), QDate(2026, 12, 1));
    QCOMPARE(f.titleqry->value(QStringLiteral("中文日期")).toString(),
             QStringLiteral("2026年12月01日"));
    // Lines are copied in id order under the new cid, and the original's lines and number stay
    // untouched.
    QCOMPARE(f.column(QStringLiteral("detail"), Name, QStringLiteral("cid = 4")),
             (QVariantList{QStringLiteral("一"), QStringLiteral("二")}));
    QCOMPARE(f.detailqry->rowCount(), 2);
    QCOMPARE(f.count(QStringLiteral("detail"), QStringLiteral("cid = 3")), 2);
    QCOMPARE(
        f.column(QStringLiteral("title"), QStringLiteral("发票号码"), QStringLiteral("cid = 3")),
        (QVariantList{QStringLiteral("111")}));
}

void InvoiceRegisterTest::changeInvoiceNumber() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("111")}});
    f.addHeader(2, {{QStringLiteral("发票号码"), QStringLiteral("222")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open(); // cid 2 is current
    QVERIFY(reg.invoiceNumberExists(QStringLiteral("111")));
    // Passing cid 2 excludes that invoice's own row from the check.
    QVERIFY(!reg.invoiceNumberExists(QStringLiteral("222"), 2)); // its own number
    QVERIFY(!reg.invoiceNumberExists(QStringLiteral("333")));

    f.titleqry->setValue(QStringLiteral("备注"), QStringLiteral("同时写入"));
    // A number with a letter throws DbError and leaves the stored number as it was.
    QVERIFY_THROWS_EXCEPTION(DbError, reg.changeInvoiceNumber(QStringLiteral("3a")));
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("发票号码"), "cid = 2"),
             (QVariantList{QStringLiteral("222")}));
    // A valid change also posts the pending 备注 edit and leaves titleqry in Browse.
    reg.changeInvoiceNumber(QStringLiteral("333"));
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("发票号码"), "cid = 2"),
             (QVariantList{QStringLiteral("333")}));
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("备注"), "cid = 2"),
             (QVariantList{QStringLiteral("同时写入")}));
    QCOMPARE(f.titleqry->state(), RowSet::State::Browse);
}

void InvoiceRegisterTest::deleteInvoice() {
    InvoiceFixture f;
    f.addHeader(1);
    f.addHeader(2);
    f.addLine(1, {{Name, QStringLiteral("留")}});
    f.addLine(2, {{Name, QStringLiteral("删")}});
    f.addLine(2, {{Name, QStringLiteral("删")}});
    InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
    reg.open();
    f.detailqry->setValue(Name, QStringLiteral("改")); // a pending edit is dropped, not written
    reg.deleteInvoice();
    // Invoice 2 and both its lines are gone, and invoice 1 becomes current with its one line.
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("cid")), (QVariantList{1}));
    QCOMPARE(f.column(QStringLiteral("detail"), Name), (QVariantList{QStringLiteral("留")}));
    QCOMPARE(f.titleqry->value(QStringLiteral("cid")).toLongLong(), 1);
    QCOMPARE(f.detailqry->rowCount(), 1);

    reg.lcEditChange(QStringLiteral("没有这家"));
    // After a search that matches nothing there is no current invoice, so delete and copy both
    // throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, reg.deleteInvoice());
    QVERIFY_THROWS_EXCEPTION(DbError, reg.copyInvoice(QStringLiteral("1")));
}

void InvoiceRegisterTest::twoConnectionsNeverShareACid() {
    InvoiceFixture f;
    constexpr int perWriter = 25;
    QList<qint64> cids[2];
    QString errors[2];
    // Errors are stored as text rather than rethrown, because an exception escaping a std::thread
    // function calls std::terminate.
    auto writer = [&](int w) {
        try {
            // Each thread opens its own connection, since a Qt SQL connection may be used only in
            // the thread that opened it.
            const auto db = f.store.open();
            for (int i = 0; i < perWriter; ++i)
                cids[w] << InvoiceWriter(db->connection()).addHeader(QString::number(w), QDate());
        } catch (const DbError& e) {
            errors[w] = e.message();
        }
    };
    std::thread a(writer, 0);
    std::thread b(writer, 1);
    a.join();
    b.join();
    QCOMPARE(errors[0], QString());
    QCOMPARE(errors[1], QString());
    QSet<qint64> all;
    for (const auto& list : cids)
        for (qint64 cid : list)
            all.insert(cid);
    // 50 distinct cids means the two writers never got the same cid; the row count shows that no
    // insert was lost or doubled.
    QCOMPARE(all.size(), 2 * perWriter);
    QCOMPARE(f.count(QStringLiteral("title")), 2 * perWriter);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(InvoiceRegisterTest)
#include "InvoiceRegisterTest.moc"
