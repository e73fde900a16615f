/*
 * Tests the receivables ageing against a hand-made invoice table: the bucketing of ages, the rows
 * collected per buyer as of a day, the report command's PDF and workbook output, the layout of a
 * wrapped buyer name, the template's column captions, and the monthly and top-debtor figures. fill
 * writes Table into an InvoiceFixture database, and each test reads that database through
 * AgeingReport, ReportCommand or YearFigures, so the expected numbers below all trace back to the
 * same invoices.
 */
#include "AgeingReport.h"
#include "CollectionTemplates.h"
#include "Currency.h"
#include "DbError.h"
#include "FontSubstitutions.h"
#include "InvoiceFixture.h"
#include "RenderedTexts.h"
#include "ReportCommand.h"
#include "TextLayout.h"
#include "YearFigures.h"
#include "ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The parse result is dereferenced unchecked, so every amount text in the table must parse.
QVariant money(const char* text) {
    return QVariant::fromValue(*Currency::parse(QString::fromLatin1(text)));
}

using Amounts = QList<double>;

// One double per age bucket, in bucket order, so rows compare against plain lists.
Amounts amountsOf(const AgeingReport::Row& row) {
    Amounts a;
    for (Currency c : row.amounts)
        a << c.toDouble();
    return a;
}

// One invoice of the table; the defaults describe an unpaid, unvoided, ordinary invoice.
struct Invoice {
    qint64 cid;
    const char* buyer;
    QDate date;
    const char* amount;
    bool paid = false;
    QDate collected = {};
    bool voided = false;
    qint64 corrects = 0; // a red-letter invoice: the cid of the invoice it corrects
};

// The hand-made table the ageing is checked against, as of 2026-03-31. The age boundaries
// 0/30/31/60/61/90/91 days, an invoice dated after the day, collected after and by the day or
// without a date, voided, red-letter invoices before and after the day and against a collected
// original, and an invoice without a date.
const QDate At(2026, 3, 31);
// Ages as of At: cid 1 is 0 days, 2 is 30, 3 is 31, 4 is 60, 5 is 61, 6 is 90 and 7 is 91; cid 9
// is 89 days old and still open because its collection came after At.
const QList<Invoice> Table = {
    {1, "甲公司", QDate(2026, 3, 31), "100"},
    {2, "甲公司", QDate(2026, 3, 1), "200"},
    {3, "甲公司", QDate(2026, 2, 28), "300"},
    {4, "乙公司", QDate(2026, 1, 30), "400"},
    {5, "乙公司", QDate(2026, 1, 29), "500"},
    {6, "乙公司", QDate(2025, 12, 31), "600"},
    {7, "乙公司", QDate(2025, 12, 30), "700"},
    {8, "丙公司", QDate(2026, 4, 1), "800"},
    {9, "丙公司", QDate(2026, 1, 1), "900", true, QDate(2026, 4, 10)},
    {10, "丙公司", QDate(2026, 1, 1), "1000", true, QDate(2026, 3, 31)},
    {11, "丙公司", QDate(2026, 1, 1), "1100", true},
    {12, "丁公司", QDate(2026, 3, 15), "1200", false, {}, true},
    {13, "甲公司", QDate(2026, 3, 20), "-50", false, {}, false, 3},
    {14, "甲公司", QDate(2026, 4, 5), "-30", false, {}, false, 2},
    {15, "丙公司", QDate(2026, 3, 10), "-100", false, {}, false, 10},
    {16, "戊公司", QDate(), "60"},
    {17, "甲公司", QDate(2026, 3, 25), "-100", false, {}, true, 1},
};

// Date and correction columns are written only when set, so an unset value leaves the column
// absent rather than holding an invalid value.
void fill(InvoiceFixture& f) {
    for (const Invoice& i : Table) {
        QVariantHash columns{{"购货单位名称", QString::fromUtf8(i.buyer)},
                             {"小写金额", money(i.amount)},
                             {"是否收款", i.paid},
                             {"作废", i.voided}};
        if (i.date.isValid())
            columns.insert("开票日期", i.date);
        if (i.collected.isValid())
            columns.insert("收款日期", i.collected);
        if (i.corrects)
            columns.insert("正数发票cid", i.corrects);
        f.addHeader(i.cid, columns);
    }
}

} // namespace

class AgeingReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void buckets_data();
    void buckets();
    void handMadeTable();
    void oneBuyer();
    void reportAndWorkbook();
    void longNameWrapsClearOfTheRules();
    void designerNamesTheColumns();
    void monthsOfTheYear();
};

void AgeingReportTest::buckets_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("bucket");
    // −1 stands for an invoice dated after the day; the other cases sit on each side of the 30/31,
    // 60/61 and 90/91 edges.
    const QList<QPair<int, int>> cases = {{-1, -1}, {0, 0},  {30, 0}, {31, 1},  {60, 1},
                                          {61, 2},  {90, 2}, {91, 3}, {3650, 3}};
    for (const auto& [days, bucket] : cases)
        QTest::addRow("%d days", days) << days << bucket;
}

void AgeingReportTest::buckets() {
    QFETCH(int, days);
    QFETCH(int, bucket);
    QCOMPARE(AgeingReport::bucketOf(days), bucket);
}

void AgeingReportTest::handMadeTable() {
    InvoiceFixture f;
    fill(f);
    const QVector<AgeingReport::Row> rows = AgeingReport::collect(f.db(), {At, {}});
    QStringList buyers;
    for (const AgeingReport::Row& r : rows)
        buyers << r.buyer;
    // The expected order 丙, 甲, 戊, 乙 follows the names' pinyin (bing, jia, wu, yi), not the
    // amounts.
    QCOMPARE(buyers, (QStringList{"丙公司", "甲公司", "戊公司", "乙公司"}));
    // 丙: only cid 9, 900 at 89 days; cid 10 was collected by the day, 11 is marked paid, and
    // red-letter 15 drops out with its collected original.
    QCOMPARE(amountsOf(rows[0]), (Amounts{0, 0, 900, 0}));
    // 甲: 100 + 200 in 0–30 days and 300 − 50 in 31–60, red-letter 13 counted in its original's
    // bucket; 14 is dated after the day and 17 is voided.
    QCOMPARE(amountsOf(rows[1]), (Amounts{300, 250, 0, 0}));
    // 戊's undated invoice counts as oldest.
    QCOMPARE(amountsOf(rows[2]), (Amounts{0, 0, 0, 60}));
    // 乙: 400 at 60 days, 500 + 600 at 61 and 90 days, 700 at 91 days.
    QCOMPARE(amountsOf(rows[3]), (Amounts{0, 400, 1100, 700}));
    QCOMPARE(rows[3].total(), *Currency::parse("2200"));

    // A day before every dated invoice: only the one without a date is open.
    QVERIFY(AgeingReport::collect(f.db(), {QDate(2025, 1, 1), {}}).size() == 1); // no date: oldest
}

void AgeingReportTest::oneBuyer() {
    InvoiceFixture f;
    fill(f);
    const QVector<AgeingReport::Row> rows = AgeingReport::collect(f.db(), {At, "甲公司"});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(amountsOf(rows[0]), (Amounts{300, 250, 0, 0}));
}

void AgeingReportTest::reportAndWorkbook() {
    InvoiceFixture f;
    fill(f);
    QTemporaryDir out;
    const QString pdf = out.filePath("ageing.pdf");
    const QString xlsx = out.filePath("ageing.xlsx");
    QString text, err;
    QTextStream o(&text), e(&err);
    // The first run writes the PDF and also leaves the ageing template in the store folder.
    QCOMPARE(ReportCommand::run(f.db(), f.store.folder(),
                                {"ageing", "--at", "2026-03-31", "--pdf", pdf}, o, e),
             0);
    QVERIFY(QFile::exists(pdf));
    QVERIFY(QFile::exists(QDir(f.store.folder()).filePath(AgeingReport::TemplateName)));
    // A slash-separated date is accepted as well, and the buyer filter keeps only 乙公司's row.
    QCOMPARE(ReportCommand::run(
                 f.db(), f.store.folder(),
                 {"ageing", "--at", "2026/3/31", "--buyer", "乙公司", "--xlsx", xlsx}, o, e),
             0);
    QFile file(xlsx);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet =
        QString::fromUtf8(ZipArchive(file.readAll()).read("xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains("<t>乙公司</t>"));
    QVERIFY(sheet.contains("<v>2200</v>")); // the buyer's total, a number
    QVERIFY(sheet.contains("合计（截至 2026-03-31）"));

    // The template's rows and sums, as the preview and the PDF show them.
    ReportRunner runner;
    // 3,710.00 is the grand total 900 + 550 + 60 + 2200, and "合计：4 家" counts the four buyers.
    AgeingReport::prepare(runner, {At, {}}, f.store.folder(),
                          AgeingReport::collect(f.db(), {At, {}}));
    const QStringList shown = texts(runner.pages().first());
    for (const char* expected :
         {"应收账款账龄表", "乙公司", "1,100.00", "2,200.00", "3,710.00", "90天以上", "合计：4 家"})
        QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);

    // 甲公司 has nothing open on 2000-01-01, so the command returns 1 and writes NoRecords to the
    // output stream, which has collected all runs' output.
    QCOMPARE(ReportCommand::run(f.db(), f.store.folder(),
                                {"ageing", "--at", "2000-01-01", "--buyer", "甲公司", "--pdf", pdf},
                                o, e),
             1);
    QVERIFY(text.contains(AgeingReport::NoRecords));
    // A date that cannot be parsed comes out of run as a thrown DbError, not as an exit code.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             ReportCommand::run(f.db(), f.store.folder(),
                                                {"ageing", "--at", "昨天", "--pdf", pdf}, o, e));
}

void AgeingReportTest::longNameWrapsClearOfTheRules() {
    InvoiceFixture f;
    const QString name = "北京市海淀区中关村高新技术产业开发区科技创新服务有限责任公司";
    f.addHeader(1, {{"购货单位名称", name}, {"小写金额", money("100")}, {"开票日期", At}});
    // The template is placed in the store folder before prepare loads it from there.
    CollectionTemplates::ensure(f.store.folder());
    ReportRunner runner;
    AgeingReport::prepare(runner, {At, {}}, f.store.folder(),
                          AgeingReport::collect(f.db(), {At, {}}));
    const QList<RenderedText> shown = renderedTexts(runner.pages().first());
    const RenderedText* buyer = findText(shown, name);
    QVERIFY(buyer && !buyer->overflows);
    const TextLayout layout(*buyer);
    // The name must take exactly two lines without overflowing the box.
    QCOMPARE(layout.lineCount(), 2);
    // The row's rules run along the box's top and bottom edges.
    const QRectF lines = layout.linesRectMm();
    // 1e-9 mm of slack absorbs floating-point rounding at the margins.
    QVERIFY2(lines.top() >= TextLayout::LineMarginMm - 1e-9 &&
                 lines.bottom() <= buyer->rectMm.height() - TextLayout::LineMarginMm + 1e-9,
             qPrintable(QString("lines %1 to %2 mm in a row %3 mm high")
                            .arg(lines.top())
                            .arg(lines.bottom())
                            .arg(buyer->rectMm.height())));
}

// The designer shows the template's cells by the columns' Chinese names.
void AgeingReportTest::designerNamesTheColumns() {
    const ReportLayout layout = CollectionTemplates::makeAgeing();
    QStringList captions;
    // Captions come from the first page's objects, named through columnNames.
    for (const ReportObject& o : layout.pages.first().objects)
        captions << ObjectCaption::of(o, AgeingReport::columnNames());
    for (const char* expected : {"[购货单位]", "[0-30天]", "[90天以上]", "[合计]", "[61-90天总计]"})
        QVERIFY2(captions.contains(QString::fromUtf8(expected)), expected);
}

void AgeingReportTest::monthsOfTheYear() {
    // The twelve months up to 2026-03-31 start on 2025-04-01; index 11 is the last month, and
    // dates before the start or past the twelfth month give −1.
    QCOMPARE(YearFigures::lastTwelveMonths(QDate(2026, 3, 31)), QDate(2025, 4, 1));
    QCOMPARE(YearFigures::monthIndex(QDate(2025, 4, 1), QDate(2026, 3, 31), 12), 11);
    QCOMPARE(YearFigures::monthIndex(QDate(2025, 4, 1), QDate(2025, 3, 31), 12), -1);
    QCOMPARE(YearFigures::monthIndex(QDate(2025, 4, 1), QDate(2026, 4, 1), 12), -1);

    InvoiceFixture f;
    fill(f);
    // Four months, January to April 2026; the December 2025 and undated invoices fall outside.
    const QVector<YearFigures::Month> months = YearFigures::months(f.db(), QDate(2026, 1, 1), 4);
    QList<double> invoiced, collected;
    for (const YearFigures::Month& m : months) {
        invoiced << m.invoiced.toDouble();
        collected << m.collected.toDouble();
    }
    // January: 400 + 500 + 900 + 1000 + 1100; March: the voided invoices left out, the red-letter
    // ones taken off.
    QCOMPARE(invoiced, (QList<double>{3900, 300, 100 + 200 - 50 - 100, 800 - 30}));
    // April's invoiced 770 is cid 8 less red-letter 14; collections count by collection date, cid
    // 10 in March and cid 9 in April, while cid 11 has no date and counts nowhere.
    QCOMPARE(collected, (QList<double>{0, 0, 1000, 900}));

    // The expected order follows the open totals: 乙 with 2200, then 丙 with 900, and 甲's 550 is cut
    // by the limit of 2.
    const QVector<YearFigures::Debtor> top = YearFigures::topDebtors(f.db(), At, 2);
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0].buyer, QStringLiteral("乙公司"));
    QCOMPARE(top[1].buyer, QStringLiteral("丙公司"));
}

QTEST_MAIN(AgeingReportTest)
#include "AgeingReportTest.moc"
