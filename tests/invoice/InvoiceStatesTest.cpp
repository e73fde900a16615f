/*
 * Tests the invoice states, starting with voiding, which needs a reason and can be undone. A
 * voided invoice is refused by every writer and left out of the collection report and of printing.
 * Red-letter invoices are made from an original, with their links, warnings and refusals. The
 * tests also cover the collection date that follows the paid tick, an upgrade from an older
 * schema, and the index used to find corrections. Each test builds a fresh InvoiceFixture, acts
 * through InvoiceVoid, RedLetterInvoice, InvoiceWriter, the fixture's row sets or plain SQL, and
 * reads the stored columns back. refusal and expectRefused turn a thrown DbError into its message
 * so the exact text can be compared.
 */
#include "CollectionDate.h"
#include "CollectionReport.h"
#include "Currency.h"
#include "DbError.h"
#include "InvoiceFixture.h"
#include "InvoiceVoid.h"
#include "InvoiceWriter.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "RedLetterInvoice.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "ValueCodec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// A fixed day keeps the expected texts, which contain the void date, the same on every run.
const QDate Today(2026, 12, 13);
// This is the title column read as the voided flag.
const QString Voided = QStringLiteral("作废");

// Expects `step` to be refused with the voided invoice's message.
template <typename Step> void expectRefused(Step step) {
    // The step must throw. Its message has to begin with the voided-invoice sentence but may go on
    // after it.
    try {
        step();
        QFAIL("a change of a voided invoice was written");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("这张发票已作废，不能修改。")),
                 qPrintable(e.message()));
    }
}

// This returns the DbError message, or an empty string when the step throws nothing. Other
// exceptions are not caught.
QString refusal(const std::function<void()>& step) {
    try {
        step();
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

// Invoice `cid` numbered `number` with three lines: 3 × 0.333, 2 × 10.5, 1 × 100 at 17 %.
void addThreeLineInvoice(InvoiceFixture& f, qint64 cid, const QString& number,
                         const QVariantHash& header = {}) {
    // The fixed columns are inserted after copying header, so they replace any of the same name
    // the caller gave. Other header columns are kept.
    QVariantHash columns = header;
    columns.insert(QStringLiteral("发票号码"), number);
    columns.insert(QStringLiteral("购货单位名称"), QStringLiteral("北京甲公司"));
    columns.insert(QStringLiteral("购货纳税人识别号"), QStringLiteral("110101000000001"));
    columns.insert(QStringLiteral("销货单位名称"), QStringLiteral("上海乙公司"));
    columns.insert(QStringLiteral("销货单位银行"), QStringLiteral("工行 6222"));
    columns.insert(QStringLiteral("密码1"), QStringLiteral("<<12*34"));
    columns.insert(QStringLiteral("是否收款"), true);
    f.addHeader(cid, columns);
    const QList<std::tuple<const char*, double, double, const char*, const char*>> lines = {
        {"螺丝", 3, 0.333, "1.00", "0.17"},
        {"螺母", 2, 10.5, "21.00", "3.57"},
        {"垫圈", 1, 100, "100.00", "17.00"}};
    for (const auto& [name, quantity, price, amount, tax] : lines)
        f.addLine(cid, {{QStringLiteral("货物应税名称"), QString::fromUtf8(name)},
                        {QStringLiteral("规格型号"), QStringLiteral("M6")},
                        {QStringLiteral("单位"), QStringLiteral("个")},
                        {QStringLiteral("数量"), quantity},
                        {QStringLiteral("单价"), price},
                        {QStringLiteral("金额"), QVariant::fromValue(*Currency::parse(amount))},
                        {QStringLiteral("税率"), 17.0},
                        {QStringLiteral("税额"), QVariant::fromValue(*Currency::parse(tax))},
                        {QStringLiteral("其它4"), price * 1.17}});
}

// This decodes a stored money value through ValueCodec, so the tests compare Currency values
// instead of the stored form.
Currency money(const QVariant& v) {
    return ValueCodec::fromStorage(v, ColumnType::Currency).value<Currency>();
}

} // namespace

class InvoiceStatesTest : public QObject {
    Q_OBJECT
private slots:
    void voidNeedsAReason();
    void voidedInvoiceRefusesEveryChange();
    void unvoidGivesTheInvoiceBack();
    void voidedInvoiceIsLeftOutOfTheCollectionReport();
    void voidedInvoiceIsNotPrinted();
    void copyOfVoidedInvoiceIsValid();
    void redLetterInvoiceNegatesTheOriginal();
    void redLetterCodeComesFromTheInvoice_data();
    void redLetterCodeComesFromTheInvoice();
    void secondRedLetterInvoiceAsksFirst();
    void redLetterRefusals();
    void collectionDateFollowsTheTick();
    void upgradeKeepsExistingInvoices();
    void correctionsAreFoundByAnIndex();
};

void InvoiceStatesTest::voidNeedsAReason() {
    InvoiceFixture f;
    f.addHeader(1);
    // An empty reason and a reason of blanks are both refused, and the invoice stays unvoided.
    for (const QString& reason : {QString(), QStringLiteral("   ")})
        QCOMPARE(refusal([&] { InvoiceVoid(f.db()).voidInvoice(1, Today, reason); }),
                 QStringLiteral("请填写作废原因。"));
    QVERIFY(!InvoiceVoid(f.db()).isVoided(1));
    // The reason is stored trimmed of its leading and trailing blanks.
    InvoiceVoid(f.db()).voidInvoice(1, Today, QStringLiteral("  开错购货单位 "));
    QVERIFY(InvoiceVoid(f.db()).isVoided(1));
    QCOMPARE(f.column("title", "作废原因"), QVariantList{QStringLiteral("开错购货单位")});
    QCOMPARE(
        ValueCodec::fromStorage(f.column("title", "作废日期").value(0), ColumnType::Date).toDate(),
        Today);
    // Voiding an invoice that is already voided is refused with its own message.
    QCOMPARE(refusal([&] { InvoiceVoid(f.db()).voidInvoice(1, Today, QStringLiteral("再次")); }),
             QStringLiteral("这张发票已经作废了。"));
}

// Whoever writes (a row set of this or another workstation, the writer, plain SQL), the header
// and the lines of a voided invoice stay as they were.
void InvoiceStatesTest::voidedInvoiceRefusesEveryChange() {
    InvoiceFixture f;
    addThreeLineInvoice(f, 1, QStringLiteral("1001"));
    f.titleqry->open();
    f.detailqry->open();
    // The row sets were opened before the void, so the refusals below are checked on rows the sets
    // read as unvoided.
    InvoiceVoid(f.db()).voidInvoice(1, Today, QStringLiteral("填错"));

    f.titleqry->setValue(QStringLiteral("备注1"), QStringLiteral("改"));
    expectRefused([&] { f.titleqry->post(); });
    // cancel drops the refused edit, so the next step starts from the stored row.
    f.titleqry->cancel();
    f.detailqry->setValue(QStringLiteral("数量"), 5.0);
    expectRefused([&] { f.detailqry->post(); });
    f.detailqry->cancel();
    expectRefused([&] {
        f.detailqry->append();
        f.detailqry->setValue(QStringLiteral("货物应税名称"), QStringLiteral("x"));
        f.detailqry->post();
    });
    f.detailqry->cancel();
    expectRefused([&] { f.detailqry->deleteCurrent(); });
    expectRefused([&] { InvoiceWriter(f.db()).remove(1); });
    // A second connection to the same store stands for another workstation.
    std::unique_ptr<Database> other = f.store.open();
    expectRefused([&] {
        SqlCommand::run(other->connection(),
                        QStringLiteral("update title set 是否收款 = null where cid = 1"));
    });

    // After every refusal the three lines remain, 备注1 is still null, and the second line's amount
    // is still 21.
    QCOMPARE(f.count("detail", "cid = 1"), 3);
    QVERIFY(f.column("title", "备注1").value(0).isNull());
    QCOMPARE(money(f.column("detail", "金额").value(1)), *Currency::parse("21"));
}

void InvoiceStatesTest::unvoidGivesTheInvoiceBack() {
    InvoiceFixture f;
    addThreeLineInvoice(f, 1, QStringLiteral("1001"));
    // Undoing a void on an invoice that is not voided is refused.
    QCOMPARE(refusal([&] { InvoiceVoid(f.db()).unvoid(1); }),
             QStringLiteral("这张发票没有作废，不需要取消作废。"));
    InvoiceVoid(f.db()).voidInvoice(1, Today, QStringLiteral("填错"));
    InvoiceVoid(f.db()).unvoid(1);
    QVERIFY(!InvoiceVoid(f.db()).isVoided(1));
    // Undoing the void also clears the reason. The header edit and line delete after it must then
    // succeed, leaving 2 of the 3 lines.
    QVERIFY(f.column("title", "作废原因").value(0).isNull());
    f.titleqry->open();
    f.detailqry->open();
    f.titleqry->setValue(QStringLiteral("备注1"), QStringLiteral("改"));
    f.titleqry->post();
    f.detailqry->deleteCurrent();
    QCOMPARE(f.column("title", "备注1"), QVariantList{QStringLiteral("改")});
    QCOMPARE(f.count("detail", "cid = 1"), 2);
}

void InvoiceStatesTest::voidedInvoiceIsLeftOutOfTheCollectionReport() {
    InvoiceFixture f;
    // Invoices 1 to 3 carry amounts of 1, 2 and 3 fen, and only invoice 3 is paid.
    for (qint64 cid : {1, 2, 3})
        f.addHeader(
            cid, {{QStringLiteral("发票号码"), QString::number(100 + cid)},
                  {QStringLiteral("购货单位名称"), QStringLiteral("甲")},
                  {QStringLiteral("小写金额"), QVariant::fromValue(Currency::fromFen(100 * cid))},
                  {QStringLiteral("是否收款"), cid == 3},
                  {QStringLiteral("开票日期"), Today}});
    InvoiceVoid(f.db()).voidInvoice(2, Today, QStringLiteral("重复开票"));
    auto cids = [&](CollectionReport::Kind kind) {
        QStringList listed;
        for (const auto& row : CollectionReport::collect(f.db(), kind, {}).rows)
            listed << row.value(0);
        return listed;
    };
    // The first column of each report row holds the cid. Voided invoice 2 is missing from the
    // summary, and the unpaid list keeps only 1, since 3 is paid.
    QCOMPARE(cids(CollectionReport::Kind::Summary), (QStringList{"1", "3"}));
    QCOMPARE(cids(CollectionReport::Kind::Unpaid), QStringList{"1"});
    // With dates and a buyer the report's own conditions still apply.
    const CollectionReport::Filter dated{QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"),
                                         QStringLiteral("甲")};
    QCOMPARE(CollectionReport::collect(f.db(), CollectionReport::Kind::Summary, dated).rows.size(),
             2);
}

void InvoiceStatesTest::voidedInvoiceIsNotPrinted() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("1001")}});
    f.titleqry->open();
    InvoiceVoid::refusePrinting(*f.titleqry); // not voided: nothing said
    InvoiceVoid(f.db()).voidInvoice(1, Today, QStringLiteral("打错"));
    // The row set read the invoice before the void, so it is reloaded before printing is refused.
    // The message gives the number, the void date and the reason.
    f.titleqry->reload();
    QCOMPARE(
        refusal([&] { InvoiceVoid::refusePrinting(*f.titleqry); }),
        QStringLiteral("发票 1001 已于 2026-12-13 作废（打错），不能打印。要打印，请先取消作废。"));
}

void InvoiceStatesTest::copyOfVoidedInvoiceIsValid() {
    InvoiceFixture f;
    addThreeLineInvoice(f, 1, QStringLiteral("1001"));
    InvoiceVoid(f.db()).voidInvoice(1, Today, QStringLiteral("填错"));
    // A copy gets a new cid. It is not voided, it keeps all three lines, and it has no void
    // reason.
    const qint64 copy = InvoiceWriter(f.db()).copy(1, QStringLiteral("1002"), Today);
    QVERIFY(!InvoiceVoid(f.db()).isVoided(copy));
    QCOMPARE(f.count("detail", QStringLiteral("cid = %1").arg(copy)), 3);
    QVERIFY(f.column("title", "作废原因", QStringLiteral("cid = %1").arg(copy)).value(0).isNull());
}

// The red-letter invoice negates quantity, amount and tax on each line and keeps the other line
// columns. It copies the buyer and seller, and writes a reference built from the original's code
// and number into both remarks. It links back through 正数发票cid. It clears 密码1, starts unpaid, and
// writes the total -142.74 in capitals.
void InvoiceStatesTest::redLetterInvoiceNegatesTheOriginal() {
    InvoiceFixture f;
    addThreeLineInvoice(
        f, 1, QStringLiteral("00012345"),
        {{QStringLiteral("oth1"), QStringLiteral("1100091140")},
         {QStringLiteral("小写金额"), QVariant::fromValue(*Currency::parse("142.74"))}});
    const qint64 credit = RedLetterInvoice(f.db()).create(1, QStringLiteral("00012399"), Today);
    const QString where = QStringLiteral("cid = %1").arg(credit);

    const QStringList negated = {QStringLiteral("数量"), QStringLiteral("金额"),
                                 QStringLiteral("税额")};
    const QStringList same = {QStringLiteral("货物应税名称"), QStringLiteral("规格型号"),
                              QStringLiteral("单位"),         QStringLiteral("单价"),
                              QStringLiteral("税率"),         QStringLiteral("其它4")};
    QCOMPARE(f.count("detail", where), 3);
    for (const QString& c : negated) {
        const QVariantList from = f.column("detail", c, "cid = 1");
        const QVariantList to = f.column("detail", c, where);
        // Lines are compared position by position, so the credit's lines must come back in the
        // original's order.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(to[i].toDouble(), -from[i].toDouble());
    }
    for (const QString& c : same)
        QCOMPARE(f.column("detail", c, where), f.column("detail", c, "cid = 1"));

    for (const char* c : {"购货单位名称", "购货纳税人识别号", "销货单位名称", "销货单位银行"})
        QCOMPARE(f.column("title", c, where), f.column("title", c, "cid = 1"));
    const QString reference = QStringLiteral("对应正数发票代码:1100091140 号码:00012345");
    QCOMPARE(f.column("title", "备注", where), QVariantList{reference});
    QCOMPARE(f.column("title", "备注1", where), QVariantList{reference});
    QCOMPARE(f.column("title", "正数发票cid", where).value(0).toLongLong(), 1);
    QCOMPARE(f.column("title", "发票号码", where), QVariantList{QStringLiteral("00012399")});
    QCOMPARE(
        ValueCodec::fromStorage(f.column("title", "开票日期", where).value(0), ColumnType::Date)
            .toDate(),
        Today);
    QCOMPARE(f.column("title", "大写金额", where),
             QVariantList{QStringLiteral("负壹佰肆拾贰圆柒角肆分")});
    QCOMPARE(money(f.column("title", "小写金额", where).value(0)), *Currency::parse("-142.74"));
    QVERIFY(f.column("title", "密码1", where).value(0).isNull());
    QVERIFY(
        !ValueCodec::fromStorage(f.column("title", "是否收款", where).value(0), ColumnType::YesNo)
             .toBool());

    // The link texts point both ways: the credit names the original's number, and the original
    // names its credit.
    const RedLetterInvoice links(f.db());
    QCOMPARE(links.linkText(credit), QStringLiteral("红字→00012345"));
    QCOMPARE(links.linkText(1), QStringLiteral("已开红字←00012399"));
    QCOMPARE(links.originalOf(credit), qint64(1));
    QCOMPARE(links.creditsOf(1), QList<qint64>{credit});
}

void InvoiceStatesTest::redLetterCodeComesFromTheInvoice_data() {
    QTest::addColumn<QVariant>("specialCode");
    QTest::addColumn<QVariant>("machineCode");
    QTest::addColumn<QString>("reference");
    QTest::newRow("special invoice code")
        << QVariant(QStringLiteral("3200")) << QVariant(QStringLiteral("4400"))
        << QStringLiteral("对应正数发票代码:3200 号码:7");
    // A code of only blanks counts as none, so the code falls back to 密码8. With neither code, the
    // code is left empty in the reference.
    QTest::newRow("machine code when none typed")
        << QVariant(QStringLiteral(" ")) << QVariant(QStringLiteral("4400"))
        << QStringLiteral("对应正数发票代码:4400 号码:7");
    QTest::newRow("neither") << QVariant() << QVariant()
                             << QStringLiteral("对应正数发票代码: 号码:7");
}

void InvoiceStatesTest::redLetterCodeComesFromTheInvoice() {
    QFETCH(QVariant, specialCode);
    QFETCH(QVariant, machineCode);
    QFETCH(QString, reference);
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("7")},
                    {QStringLiteral("oth1"), specialCode},
                    {QStringLiteral("密码8"), machineCode}});
    const qint64 credit = RedLetterInvoice(f.db()).create(1, QStringLiteral("8"), Today);
    QCOMPARE(f.column("title", "备注", QStringLiteral("cid = %1").arg(credit)),
             QVariantList{reference});
}

void InvoiceStatesTest::secondRedLetterInvoiceAsksFirst() {
    InvoiceFixture f;
    addThreeLineInvoice(f, 1, QStringLiteral("1001"));
    RedLetterInvoice credits(f.db());
    QCOMPARE(credits.concern(1), QString());
    const qint64 first = credits.create(1, QStringLiteral("2001"), Today);
    // A second credit would bring the negative sum to 2 × -142.74 = -285.48, past the original's
    // 142.74, so the user is asked first.
    QCOMPARE(credits.concern(1),
             QStringLiteral("发票 1001 已开过红字发票 2001。再开一张，红字发票的负数合计"
                            "（-285.48）将超过原发票的合计（142.74）。是否仍要开红字发票？"));
    // A voided red-letter invoice no longer counts.
    InvoiceVoid(f.db()).voidInvoice(first, Today, QStringLiteral("号码错"));
    // Once the first credit is voided, it counts neither for the warning nor for the original's
    // link text.
    QCOMPARE(credits.concern(1), QString());
    QCOMPARE(credits.linkText(1), QString());
}

void InvoiceStatesTest::redLetterRefusals() {
    InvoiceFixture f;
    addThreeLineInvoice(f, 1, QStringLiteral("1001"));
    addThreeLineInvoice(f, 2, QStringLiteral("1002"));
    RedLetterInvoice credits(f.db());
    const qint64 credit = credits.create(1, QStringLiteral("2001"), Today);
    // A red-letter invoice cannot itself be credited, and neither can a voided original.
    QCOMPARE(refusal([&] { credits.create(credit, QStringLiteral("3001"), Today); }),
             QStringLiteral("发票 2001 本身是红字发票，不能再开红字发票。"));
    InvoiceVoid(f.db()).voidInvoice(2, Today, QStringLiteral("填错"));
    QCOMPARE(refusal([&] { credits.create(2, QStringLiteral("3002"), Today); }),
             QStringLiteral("发票 1002 已作废，不能开红字发票。"));
    // Two originals and one credit remain, so neither refused call wrote a row.
    QCOMPARE(f.count("title"), 3);
}

void InvoiceStatesTest::collectionDateFollowsTheTick() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("是否收款"), true}}); // paid before dates were kept
    f.addHeader(2);
    f.titleqry->open();
    // The follower watches the row set and takes the day from the given function, so the date it
    // fills is fixed.
    CollectionDate follower(f.titleqry.get(), [] { return Today; });
    // Invoice 1 was paid without a date, and ticking nothing leaves it without one.
    f.titleqry->moveTo(1); // cid 1: the list is newest first
    QVERIFY(f.titleqry->value(QStringLiteral("收款日期")).isNull());

    f.titleqry->moveTo(0);
    f.titleqry->setValue(QStringLiteral("是否收款"), true);
    // Ticking paid fills the collection date with the day. A date the user types afterwards
    // replaces it and is what gets saved.
    QCOMPARE(f.titleqry->value(QStringLiteral("收款日期")).toDate(), Today);
    f.titleqry->setValue(QStringLiteral("收款日期"), QDate(2026, 12, 1)); // the user's date
    f.titleqry->saveAll();
    QCOMPARE(
        ValueCodec::fromStorage(f.column("title", "收款日期", "cid = 2").value(0), ColumnType::Date)
            .toDate(),
        QDate(2026, 12, 1));
    // Clearing the tick clears the date, and saving stores null.
    f.titleqry->setValue(QStringLiteral("是否收款"), false);
    QVERIFY(f.titleqry->value(QStringLiteral("收款日期")).isNull());
    f.titleqry->saveAll();
    QVERIFY(f.column("title", "收款日期", "cid = 2").value(0).isNull());
}

// A store made by the schema before the new columns, with a paid invoice, opened by this
// program: the invoice reads as it did, not voided, without a collection date.
void InvoiceStatesTest::upgradeKeepsExistingInvoices() {
    TestStore store;
    const auto settings = store.description().sqlSettings();
    {
        // A separately named connection builds the old store. The braces destroy the QSqlDatabase
        // before removeDatabase, which Qt requires before a connection can be removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, QStringLiteral("old"));
        db.setDatabaseName(settings.databaseName);
        db.setHostName(settings.hostName);
        db.setPort(settings.port);
        db.setUserName(settings.userName);
        db.setPassword(settings.password);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        const SqlDialect dialect = SqlDialect::forDatabase(db);
        if (dialect.engine() == SqlDialect::Engine::SQLite)
            PinyinCollation::install(db);
        for (const QString& sql : dialect.prepareVersion())
            SqlCommand::run(db, sql);
        // Only the steps up to version 8 are applied and version 8 is recorded. The store thus
        // looks as the older schema left it.
        for (const MigrationStep& step : Migrations::steps())
            if (step.toVersion <= 8)
                step.apply(db, dialect);
        SqlCommand::run(db, dialect.writeVersion(8));
        SqlCommand::run(db, QStringLiteral("insert into title (cid, 发票号码, 是否收款) values (1, "
                                           "'1001', %1)")
                                .arg(dialect.booleanLiteral(true)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    // Opening through the store must migrate to the latest version with no structure faults. The
    // old row must read as paid, not voided, and with no collection date or original.
    const std::unique_ptr<Database> db = store.open();
    QCOMPARE(db->schemaVersion(), Migrations::latestVersion());
    QCOMPARE(db->structureFaults(), QStringList());
    RowSet title(db->connection(), QStringLiteral("select * from title"));
    title.open();
    QCOMPARE(title.value(QStringLiteral("发票号码")).toString(), QStringLiteral("1001"));
    QCOMPARE(title.value(QStringLiteral("是否收款")).toBool(), true);
    QCOMPARE(title.value(Voided).toBool(), false);
    QVERIFY(title.value(QStringLiteral("收款日期")).isNull());
    QVERIFY(title.value(QStringLiteral("正数发票cid")).isNull());
}

// Moving through a large list looks up each invoice's corrections: that must not read all of
// title. The step that makes the index may run again on a store that has it.
void InvoiceStatesTest::correctionsAreFoundByAnIndex() {
    InvoiceFixture f;
    addThreeLineInvoice(f, 1, QStringLiteral("00012345"));
    RedLetterInvoice(f.db()).create(1, QStringLiteral("00012399"), Today);
    const SqlDialect dialect = SqlDialect::forDatabase(f.db());
    // The step that makes the index is applied again to a store that already has it. It must not
    // fail.
    for (const MigrationStep& step : Migrations::steps())
        if (step.toVersion == 10)
            step.apply(f.db(), dialect);

    const bool server = dialect.engine() == SqlDialect::Engine::PostgreSQL;
    if (server) // a table this small is read whole unless that is ruled out
        SqlCommand::run(f.db(), QStringLiteral("SET enable_seqscan = off"));
    QSqlQuery plan = SqlCommand::run(
        f.db(), QStringLiteral("%1 select cid, 作废 from title where 正数发票cid = 1 order by cid")
                    .arg(server ? "EXPLAIN" : "EXPLAIN QUERY PLAN"));
    QStringList steps;
    // PostgreSQL's EXPLAIN returns the plan text in its only column. SQLite's EXPLAIN QUERY PLAN
    // puts the detail in its fourth column.
    while (plan.next())
        steps << plan.value(server ? 0 : 3).toString();
    // The plan must name the index on 正数发票cid, so the lookup does not read all of title.
    QVERIFY2(steps.join(u'|').contains(QStringLiteral("title_正数发票cid")),
             qPrintable(steps.join(u'|')));
}

// QTEST_GUILESS_MAIN runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(InvoiceStatesTest)
#include "InvoiceStatesTest.moc"
