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
};

QTEST_MAIN(SalesListTest)
#include "SalesListTest.moc"
