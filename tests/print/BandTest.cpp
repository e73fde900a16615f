/*
 * Checks banded reports from expression expansion through to the saved file. expressions() and
 * sumBeyondTheMoneyRange() expand bracketed texts against a scope; the pagination tests check
 * which band lands where on each sheet. rendersRowsAtTheirPlaces() renders whole sheets and finds
 * texts by position, and bandsSurviveTheFile() round-trips a layout through XML. All of them use
 * bandedPage(), whose coordinates are tenths of a millimetre.
 */
#include "BandPagination.h"
#include "LayoutXml.h"
#include "RenderedTexts.h"
#include "ReportExpression.h"
#include "ReportRenderer.h"

#include <QTest>

namespace {

using Kind = ReportBand::Kind;

// Each text object is 500 wide and 50 high with one line of content; only the amount sets left,
// placing it beside the row text.
ReportObject text(const QString& name, int top, const QString& content, int left = 0) {
    ReportObject o;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = 500;
    o.height = 50;
    o.lines = {content};
    return o;
}

// A page 100 mm high without margins: header 10 mm, column header 5 mm, detail rows 10 mm,
// summary 10 mm, footer 10 mm, so seven rows fit on a sheet (15 + 7 * 10 = 85 <= 90).
ReportPage bandedPage() {
    ReportPage p;
    p.paperWidth = 1000;
    p.paperHeight = 1000;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 0;
    // PlacedBand refers to bands by their index in this list, not by position on the page: 0
    // footer, 1 header, 2 column header, 3 detail, 4 summary.
    p.bands = {{Kind::PageFooter, 900, 100, {}},
               {Kind::PageHeader, 0, 100, {}},
               {Kind::ColumnHeader, 100, 50, {}},
               {Kind::Detail, 150, 100, QStringLiteral("细表")},
               {Kind::Summary, 250, 100, {}}};
    // The texts cover variables, detail fields, count and sum, and page numbers, plus a mark with
    // an unknown name and an unclosed bracket that must render unchanged.
    p.objects = {text("title", 0, "[fd] 至 [td]"),
                 text("head", 100, "发票"),
                 text("row", 150, "[细表.hcom]"),
                 text("amount", 160, "[细表.tje]", 600),
                 text("total", 250, "[Count(细表)] 张 [Sum(细表.tje)]"),
                 text("footer", 900, "第 [Page] 页 / 共 [Pages] 页"),
                 text("mark", 950, "[不存在] [fd")};
    // With this format 8000.5 renders as 8,000.50, as rendersRowsAtTheirPlaces checks.
    p.objects[3].displayFormat = QStringLiteral("%2.2n");
    return p;
}

ReportData rows(int count) {
    ReportData data;
    data.setVariable("fd", "2026-01-01");
    // Set in upper case while the texts use [td], so expansion must match variable names in any
    // case.
    data.setVariable("TD", "2026-01-31");
    ReportDataSet set;
    set.columns = {"cid", "hcom", "tje"};
    // Row i has cid i, an hcom padded with spaces, and tje i * 1000 + 0.5, so n rows sum to 1000 *
    // n(n+1)/2 + n/2; 15 rows give 120007.5.
    for (int i = 1; i <= count; ++i)
        set.rows.append({QString::number(i), QStringLiteral(" %1  买方").arg(i),
                         QStringLiteral("%1.5").arg(i * 1000)});
    data.setDataSet("细表", set);
    return data;
}

} // namespace

class BandTest : public QObject {
    Q_OBJECT
private slots:
    void expressions_data();
    void expressions();
    void sumBeyondTheMoneyRange();
    void paginationBreaksBeforeFooter_data();
    void paginationBreaksBeforeFooter();
    void columnFooterFollowsEverySheetsRows_data();
    void columnFooterFollowsEverySheetsRows();
    void bandTallerThanSheetStillEnds();
    void rendersRowsAtTheirPlaces();
    void bandsSurviveTheFile();
};

void BandTest::expressions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("variable, any case") << "从 [FD] 到 [td]" << -1 << "从 2026-01-01 到 2026-01-31";
    QTest::newRow("field of the current row") << "[细表.hcom]" << 1 << " 2  买方";
    // With no current row (-1), a field expands to nothing.
    QTest::newRow("field outside the detail") << "<[细表.hcom]>" << -1 << "<>";
    QTest::newRow("count") << "[count(细表)]" << -1 << "3";
    // The three amounts add up as empty + 2000.5 + 3000.5 = 5001; names match in any case and
    // inner spaces are ignored.
    QTest::newRow("exact sum") << "[Sum( 细表.TJE )]" << -1 << "5001";
    QTest::newRow("pages") << "[Page]/[Pages]" << -1 << "2/5";
    QTest::newRow("unknown stays")
        << "[无此项] [细表.无此列] [Sum(无表.x)]" << -1 << "[无此项] [细表.无此列] [Sum(无表.x)]";
    QTest::newRow("unclosed stays") << "a [fd" << -1 << "a [fd";
    QTest::newRow("page sum of a sheet without rows") << "[PageSum(细表.tje)]" << -1 << "0";
    // Row 2's hcom holds the text [fd], which stays literal instead of becoming a date.
    QTest::newRow("values are not read again") << "[细表.hcom]" << 2 << "[fd]";
}

void BandTest::expressions() {
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(QString, expected);
    ReportData data = rows(2);
    ReportDataSet set = *data.dataSet("细表");
    // The third row makes the count 3 and gives row 2 its literal [fd].
    set.rows.append({"3", "[fd]", "3000.5"});
    set.rows[0][2] = QString(); // a null amount adds nothing
    data.setDataSet("细表", set);
    QHash<QString, QString> cache;
    // The scope holds the data, the current data set, the current row, page 2 of 5 (as the pages
    // case shows) and a cache used during expansion.
    const ExpressionScope scope{&data, QStringLiteral("细表"), row, 2, 5, &cache};
    QCOMPARE(ReportExpression::expand(text, scope), expected);
}

void BandTest::sumBeyondTheMoneyRange() {
    ReportData data = rows(2);
    ReportDataSet set = *data.dataSet("细表");
    // Each amount is 9e14, so the sum is 1.8e15, which is reported with a message instead of a
    // number.
    set.rows[0][2] = QStringLiteral("900000000000000");
    set.rows[1][2] = QStringLiteral("900000000000000");
    data.setDataSet("细表", set);
    QHash<QString, QString> cache;
    const ExpressionScope scope{&data, QStringLiteral("细表"), -1, 1, 1, &cache};
    QCOMPARE(ReportExpression::expand("[Sum(细表.tje)]", scope), QString("合计超出金额范围"));
}

void BandTest::paginationBreaksBeforeFooter_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("rowsPerSheet");
    QTest::addColumn<int>("summarySheet");
    QTest::newRow("no rows") << 0 << QList<int>{0} << 0;
    // Six rows plus the summary end at 150 + 600 + 100 = 850, above the footer's top at 900.
    QTest::newRow("summary fits") << 6 << QList<int>{6} << 0;
    // The last row goes with the totals rather than leave them alone on a sheet.
    QTest::newRow("last row keeps the summary company") << 7 << QList<int>{6, 1} << 1;
    // Seven rows fill a sheet (150 + 700 = 850), so fifteen split 7, 7 and 1, and the last sheet
    // takes the summary.
    QTest::newRow("rows break") << 15 << QList<int>{7, 7, 1} << 2;
}

void BandTest::paginationBreaksBeforeFooter() {
    QFETCH(int, rowCount);
    QFETCH(QList<int>, rowsPerSheet);
    QFETCH(int, summarySheet);
    const ReportPage page = bandedPage();
    const auto sheets = BandPagination::paginate(page, rows(rowCount));
    QCOMPARE(sheets.size(), rowsPerSheet.size());
    // Rows must be placed in order across the sheets, none skipped or repeated.
    int nextRow = 0;
    for (int s = 0; s < sheets.size(); ++s) {
        // Header and column header open every sheet, the footer closes it at the bottom.
        QCOMPARE(sheets[s].first(), (PlacedBand{1, 0, -1}));
        QCOMPARE(sheets[s][1], (PlacedBand{2, 100, -1}));
        QCOMPARE(sheets[s].last(), (PlacedBand{0, 900, -1}));
        int details = 0;
        for (const PlacedBand& b : sheets[s]) {
            if (b.band == 3) {
                QCOMPARE(b.row, nextRow++);
                // On each sheet the detail bands stack down from 150 in steps of the 100-high
                // band.
                QCOMPARE(b.y, 150 + 100 * details++);
            }
            if (b.band == 4)
                QCOMPARE(s, summarySheet);
            // Every band except the footer must end at or above the footer's top.
            QVERIFY(b.band == 0 || b.y + page.bands[b.band].height <= 900);
        }
        QCOMPARE(details, rowsPerSheet[s]);
    }
    QCOMPARE(nextRow, rowCount);
}

void BandTest::columnFooterFollowsEverySheetsRows_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("rowsPerSheet");
    QTest::newRow("no rows") << 0 << QList<int>{0};
    QTest::newRow("all fit") << 5 << QList<int>{5};
    QTest::newRow("last row goes with the totals") << 6 << QList<int>{5, 1};
    QTest::newRow("rows break") << 13 << QList<int>{6, 6, 1};
}

// With a 10 mm column footer (the page's subtotal) six rows fit a sheet, five with the summary:
// the footer comes right under every sheet's rows, the summary right under the last one.
void BandTest::columnFooterFollowsEverySheetsRows() {
    QFETCH(int, rowCount);
    QFETCH(QList<int>, rowsPerSheet);
    ReportPage page = bandedPage();
    // The summary moves below the new column footer, which takes the summary's former place right
    // under the rows: 100 high at 250.
    page.bands[4].top = 350;
    page.bands.append({Kind::ColumnFooter, 250, 100, {}});
    const int columnFooter = int(page.bands.size()) - 1;
    const auto sheets = BandPagination::paginate(page, rows(rowCount));
    QCOMPARE(sheets.size(), rowsPerSheet.size());
    for (int s = 0; s < sheets.size(); ++s) {
        QList<int> order;
        // Consecutive detail bands collapse into one entry, so order lists each kind once, in
        // placement order.
        for (const PlacedBand& b : sheets[s])
            if (order.isEmpty() || order.last() != b.band)
                order << b.band;
        const bool last = s == sheets.size() - 1;
        QList<int> expected = {1, 2};
        if (rowsPerSheet[s] > 0)
            expected << 3;
        expected << columnFooter;
        if (last)
            expected << 4;
        expected << 0;
        QCOMPARE(order, expected);
        // Example: five rows put the column footer at 150 + 500 = 650 and the summary at 750,
        // ending at 850.
        const int footerY = 150 + 100 * rowsPerSheet[s];
        QVERIFY(sheets[s].contains(PlacedBand{columnFooter, footerY, -1}));
        if (last)
            QVERIFY(sheets[s].contains(PlacedBand{4, footerY + 100, -1}));
    }
}

void BandTest::bandTallerThanSheetStillEnds() {
    ReportPage page = bandedPage();
    // A 5000-high detail fits on no sheet, yet pagination still places one row per sheet and
    // stops.
    page.bands[3].height = 5000;
    const auto sheets = BandPagination::paginate(page, rows(3));
    QCOMPARE(sheets.size(), 4); // one row per sheet, then the summary
}

void BandTest::rendersRowsAtTheirPlaces() {
    ReportLayout layout;
    layout.pages = {bandedPage()};
    // The 50 top margin shifts everything down by 5 mm, and the paper grows by the same 50, so
    // fifteen rows still split 7, 7 and 1 over three sheets.
    layout.pages[0].marginTop = 50; // bands move with the margin
    layout.pages[0].paperHeight = 1050;
    const QList<RenderedPage> sheets = ReportRenderer::render(layout, {}, rows(15));
    QCOMPARE(sheets.size(), 3);
    const RenderedPage& second = sheets[1];
    const QList<RenderedText> shown = renderedTexts(second);
    QVERIFY(texts(second).contains("2026-01-01 至 2026-01-31"));
    QVERIFY(texts(second).contains("第 2 页 / 共 3 页"));
    QVERIFY(texts(second).contains("[不存在] [fd"));
    QVERIFY(!texts(second).contains(" 7  买方")); // row 7 is the last of the first sheet
    const RenderedText* first = findText(shown, " 8  买方");
    QVERIFY(first);
    // Row 8 opens the second sheet at the detail's 15 mm plus the 5 mm margin; the amount, 10
    // units lower, sits at 16 mm, and row 9, one band lower, at 25 mm.
    QCOMPARE(first->rectMm.top(), 5.0 + 15.0);
    const RenderedText* amount = findText(shown, "8,000.50");
    QVERIFY(amount);
    QCOMPARE(amount->rectMm.top(), 5.0 + 16.0);
    QCOMPARE(findText(shown, " 9  买方")->rectMm.top(), 5.0 + 25.0);
    // The summary appears only on the last sheet: 15 rows, total 120007.5.
    QVERIFY(texts(sheets[2]).contains("15 张 120007.5"));
    QVERIFY(!texts(sheets[0]).contains("15 张 120007.5"));
}

void BandTest::bandsSurviveTheFile() {
    ReportLayout layout;
    layout.pages = {bandedPage()};
    const QByteArray data = LayoutXml::write(layout);
    // Positions are written in millimetres, so the detail's top 150 and height 100 appear as 15
    // and 10.
    QVERIFY(data.contains("version=\"2\""));
    QVERIFY(data.contains("<band kind=\"detail\" top=\"15\" height=\"10\" dataset=\"细表\"/>"));
    // Reading the written bytes back must give a layout equal to the one written.
    QVERIFY(LayoutXml::read(data, "sk.prt") == layout);
    layout.pages[0].bands.clear(); // without bands older programs can still read the file
    QVERIFY(LayoutXml::write(layout).contains("version=\"1\""));
}

QTEST_MAIN(BandTest)
#include "BandTest.moc"
