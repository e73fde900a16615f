#include "SalesList.h"
#include "Currency.h"
#include "FontSubstitutions.h"
#include "RenderedTexts.h"
#include "ReportRenderer.h"
#include "SampleInvoice.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The amount printed on the row of `caption` (the amount column starts 128 mm right of it).
Currency amountBeside(const QList<RenderedText>& texts, const QString& caption) {
    const RenderedText* label = findText(texts, caption);
    if (!label)
        return Currency();
    for (const RenderedText& t : texts)
        if (qAbs(t.rectMm.y() - label->rectMm.y()) < 0.01 &&
            qAbs(t.rectMm.x() - label->rectMm.x() - 128) < 0.01)
            return Currency::parse(t.text).value_or(Currency());
    return Currency();
}

const RenderedText& textAt(const QList<RenderedText>& texts, const QString& content) {
    const RenderedText* found = findText(texts, content);
    if (!found)
        qFatal("no text “%s”", qPrintable(content));
    return *found;
}

InvoicePrintInput withLines(int lines) {
    InvoicePrintInput input = SampleInvoice::make(108, lines);
    input.lines = input.lines.mid(0, lines);
    input.totals = PrintTotals::sumOf(input.lines);
    return input;
}

QList<RenderedPage> rendered(const ReportLayout& layout, int lines) {
    return ReportRenderer::render(layout, ReportRenderer::Target::Paper,
                                  SalesList::data(withLines(lines)));
}

} // namespace

class SalesListTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    void dataHoldsEveryLineInPrintTexts() {
        const InvoicePrintInput input = SampleInvoice::make(108, 12);
        const ReportData data = SalesList::data(input);
        const ReportDataSet* rows = data.dataSet("清单");
        QVERIFY(rows);
        QCOMPARE(rows->rows.size(), 12);
        QCOMPARE(rows->rows.first(), (QStringList{"1", "复印纸", "A4 70克", "箱", "20", "125",
                                                  "2500.00", "13%", "325.00"}));
        QCOMPARE(rows->rows.at(2).at(4), QString("123456789.123456"));
        QCOMPARE(data.variable("gmc"), input.header.buyerName);
        QCOMPARE(data.variable("fpno"), QString("04521736"));
    }

    // Sixty lines run over several A4 sheets: every sheet repeats the column header and ends
    // with its own subtotal, every line prints once, and the last sheet carries the totals.
    void longListPagesWithSubtotalsAndTotals() {
        QTemporaryDir dir;
        QVERIFY(SalesList::ensure(dir.path()));
        QVERIFY(!SalesList::ensure(dir.path()));
        ReportLayout layout;
        layout.LoadFromFile(SalesList::path(dir.path()));
        QVERIFY(layout == SalesList::defaultLayout());
        const InvoicePrintInput input = SampleInvoice::make(108, 60);
        const QList<RenderedPage> pages =
            ReportRenderer::render(layout, ReportRenderer::Target::Paper, SalesList::data(input));
        QVERIFY(pages.size() >= 2);
        Currency subtotals;
        QStringList names;
        for (int p = 0; p < pages.size(); ++p) {
            const QList<RenderedText> texts = renderedTexts(pages.at(p));
            QVERIFY(findText(texts, "货物（劳务）名称"));
            QVERIFY(findText(texts, QString("第 %1 页 / 共 %2 页").arg(p + 1).arg(pages.size())));
            QVERIFY(findText(texts, "购买方名称：" + input.header.buyerName));
            subtotals = subtotals + amountBeside(texts, "本页小计");
            for (const RenderedText& t : texts)
                if (t.text.startsWith("办公用品") || t.text == "复印纸")
                    names << t.text;
            QCOMPARE(bool(findText(texts, "总　　计")), p == pages.size() - 1);
        }
        QCOMPARE(names.size(), 58);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 58);
        QCOMPARE(subtotals, input.totals.amount);
        QCOMPARE(amountBeside(renderedTexts(pages.last()), "总　　计"), input.totals.amount);
    }

    // Thirty lines fit one A4 sheet: the page's subtotal right under the last line, the total
    // right under it, the page number at the foot of the sheet. No lines: both read 0.00.
    void subtotalUnderTheLinesThenTotal_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QString>("amount");
        QTest::newRow("thirty lines")
            << 30 << "办公用品 30 号" << withLines(30).totals.amount.toPlainString();
        QTest::newRow("no lines") << 0 << "金额"
                                  << "0.00";
    }
    void subtotalUnderTheLinesThenTotal() {
        QFETCH(int, lines);
        QFETCH(QString, lastLine);
        QFETCH(QString, amount);
        const QList<RenderedPage> pages = rendered(SalesList::defaultLayout(), lines);
        QCOMPARE(pages.size(), 1);
        const QList<RenderedText> texts = renderedTexts(pages.first());
        const double lineTop = textAt(texts, lastLine).rectMm.top();
        const double subtotalTop = textAt(texts, "本页小计").rectMm.top();
        QCOMPARE(subtotalTop, lineTop + 7);
        QCOMPARE(textAt(texts, "总　　计").rectMm.top(), subtotalTop + 7);
        QCOMPARE(amountBeside(texts, "本页小计"), Currency::parse(amount).value());
        QCOMPARE(amountBeside(texts, "总　　计"), Currency::parse(amount).value());
        if (lines == 0)
            QVERIFY(findText(texts, "0.00"));
        const RenderedText& number = textAt(texts, "第 1 页 / 共 1 页");
        QCOMPARE(number.rectMm.bottom(), 297.0 - 10);
    }

    // A list stored by an earlier version keeps its page footer (subtotal and page number)
    // under the totals in the file; it prints at the foot of the sheet as before, and the
    // loaded layout shows it there, so the bands above it can grow.
    void storedListShowsItsFooterWhereItPrints() {
        ReportLayout old = SalesList::defaultLayout();
        ReportPage& page = old.pages.first();
        for (ReportBand& band : page.bands)
            if (band.kind == ReportBand::Kind::PageFooter) {
                for (ReportObject& o : page.objects)
                    if (band.holds(o.top))
                        o.top -= band.top - 630;
                band.top = 630;
            }
        QTemporaryDir dir;
        old.SaveToFile(SalesList::path(dir.path()));
        const ReportLayout loaded = SalesList::load(dir.path());
        QCOMPARE(loaded.fileName, SalesList::path(dir.path()));
        QVERIFY(loaded == SalesList::defaultLayout());
        const QList<RenderedPage> before = rendered(old, 45);
        const QList<RenderedPage> after = rendered(loaded, 45);
        QCOMPARE(before.size(), after.size());
        for (int p = 0; p < before.size(); ++p) {
            const QList<RenderedText> a = renderedTexts(before[p]);
            const QList<RenderedText> b = renderedTexts(after[p]);
            QCOMPARE(a.size(), b.size());
            for (int i = 0; i < a.size(); ++i)
                QVERIFY(a[i].text == b[i].text && a[i].rectMm == b[i].rectMm);
        }
    }
};

QTEST_MAIN(SalesListTest)
#include "SalesListTest.moc"
