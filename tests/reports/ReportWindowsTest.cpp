/*
 * Exercises the ageing report window, the yearly chart window and the label-shortening helper
 * against small invoice fixtures dated relative to today. The windows are driven through their
 * buttons, with the preview, file-chooser and message hooks replaced. This lets the tests read
 * rendered page texts, chart series and written files instead of dialogs. Chart checks read bar
 * values back from the Qt Charts series, axes and scene text items. One test pipes the exported
 * PDF through the external pdftotext tool, which has to be installed for it to pass.
 */
#include "../WindowControls.h"
#include "Currency.h"
#include "DbDatePicker.h"
#include "InvoiceFixture.h"
#include "MessageRecorder.h"
#include "RenderedTexts.h"
#include "ShortNames.h"
#include "TAgeingForm.h"
#include "TYearChartForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

namespace {

// Two buyers: 甲 owes 100 from last month and 50 from two months before; 乙 owes 300 from this
// month; 丙's invoice of this month was collected today; a voided invoice of 乙's.
void fill(InvoiceFixture& f, QDate today) {
    // Turns whole yuan into fen for Currency::fromFen, e.g. money(100) is fromFen(10000).
    auto money = [](int yuan) { return QVariant::fromValue(Currency::fromFen(yuan * 100)); };
    f.addHeader(1, {{"购货单位名称", "甲公司"},
                    {"开票日期", today.addDays(-40)},
                    {"小写金额", money(100)},
                    {"是否收款", false}});
    f.addHeader(2, {{"购货单位名称", "甲公司"},
                    {"开票日期", today.addDays(-70)},
                    {"小写金额", money(50)},
                    {"是否收款", false}});
    f.addHeader(3, {{"购货单位名称", "乙公司"},
                    {"开票日期", today},
                    {"小写金额", money(300)},
                    {"是否收款", false}});
    f.addHeader(4, {{"购货单位名称", "丙公司"},
                    {"开票日期", today},
                    {"小写金额", money(80)},
                    {"是否收款", true},
                    {"收款日期", today}});
    // This voided 999 has to stay out of every figure: yearChart expects 380 for this month, not
    // 1379.
    f.addHeader(5, {{"购货单位名称", "乙公司"},
                    {"开票日期", today},
                    {"小写金额", money(999)},
                    {"是否收款", false},
                    {"作废", true}});
}

// Copies a bar set's values in index order so a whole series can be compared with one QCOMPARE.
QList<double> values(const QBarSet* set) {
    QList<double> v;
    for (int i = 0; i < set->count(); ++i)
        v << set->at(i);
    return v;
}

} // namespace

class ReportWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void ageingWindow();
    void yearChart();
    void shortNames_data();
    void shortNames();
    void yearChartLongBuyerNames();
    void yearChartOfSmallAmountsAllCollected();
};

void ReportWindowsTest::ageingWindow() {
    InvoiceFixture f;
    const QDate today = QDate::currentDate();
    fill(f, today);
    TAgeingForm form(f.db(), f.store.folder());
    form.show();
    QStringList shown;
    // Instead of opening a preview, the hook collects the texts of every rendered page; shown
    // stays empty when no report is produced.
    form.setPreviewOpener([&](QWidget*, const ReportRunner& runner) {
        for (const RenderedPage& page : runner.pages())
            shown << texts(page);
    });
    QTest::mouseClick(child<QPushButton>(&form, "previewbtn"), Qt::LeftButton);
    // 450.00 is the total of 甲's 150 and 乙's 300; 丙 has paid and the voided invoice is left out,
    // so two buyers are counted.
    for (const char* expected : {"应收账款账龄表", "甲公司", "乙公司", "100.00", "50.00", "300.00",
                                 "450.00", "合计：2 家"})
        QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!shown.contains(QStringLiteral("丙公司")));

    // One buyer, as of a day before its invoices: nothing open, and the user hears so.
    auto* buyer = child<QComboBox>(&form, "fkdw");
    buyer->setCurrentIndex(buyer->findText(QStringLiteral("甲公司")));
    // A hundred days back, 甲's invoices (dated 40 and 70 days ago) do not exist yet, so nothing is
    // open at that date.
    child<DbDatePicker>(&form, "at")->setDate(today.addDays(-100));
    MessageRecorder messages;
    shown.clear();
    QTest::mouseClick(child<QPushButton>(&form, "previewbtn"), Qt::LeftButton);
    QVERIFY(shown.isEmpty());
    // The recorder only sees messages raised after it was created, so exactly the NoRecords text
    // is expected.
    QCOMPARE(messages.texts(), QStringList{AgeingReport::NoRecords});

    // Back to today so the export has rows; the chooser hands over a fixed path instead of a
    // dialog.
    child<DbDatePicker>(&form, "at")->setDate(today);
    const QString path = QDir(f.store.folder()).filePath("账龄.xlsx");
    form.setFileChooser([&](QWidget*) { return path; });
    QTest::mouseClick(child<QPushButton>(&form, "exportbtn"), Qt::LeftButton);
    QVERIFY(QFile::exists(path));
}

void ReportWindowsTest::yearChart() {
    InvoiceFixture f;
    const QDate today = QDate::currentDate();
    fill(f, today);
    TYearChartForm form(f.db());
    form.show();
    // value(0) yields null when the chart has no series, so the cast gives null and QVERIFY fails
    // instead of the test crashing.
    auto* months = qobject_cast<QBarSeries*>(form.monthChart()->series().value(0));
    QVERIFY(months);
    QCOMPARE(months->count(), 2);
    QCOMPARE(months->barSets()[0]->label(), QStringLiteral("开票金额"));
    const QList<double> invoiced = values(months->barSets()[0]);
    // Set 0 is invoiced (its label checked above) and set 1 collected; both hold twelve months
    // with the current month last.
    const QList<double> collected = values(months->barSets()[1]);
    QCOMPARE(invoiced.size(), 12);
    QCOMPARE(invoiced.last(), 380.0); // this month: 300 + 80, the voided one left out
    QCOMPARE(collected.last(), 80.0);
    double all = 0;
    for (double v : invoiced)
        all += v;
    // 530 = 100 + 50 + 300 + 80: both of 甲's older invoices fall within the twelve months shown,
    // and the voided one does not count.
    QCOMPARE(all, 530.0);

    auto* debtors = qobject_cast<QHorizontalBarSeries*>(form.debtorChart()->series().value(0));
    QVERIFY(debtors);
    // 甲 owes 100 + 50 = 150 and 乙 300; values run bottom up, so the largest debtor comes last and
    // is drawn on top.
    QCOMPARE(values(debtors->barSets()[0]), (QList<double>{150, 300})); // largest on top

    // A chosen year: this year's January to December.
    form.choosePeriod(1);
    months = qobject_cast<QBarSeries*>(form.monthChart()->series().value(0));
    // In the January-to-December layout, index today.month() - 1 is this month, holding 丙's
    // collected 80.
    QCOMPARE(values(months->barSets()[1])[today.month() - 1], 80.0);

    MessageRecorder messages;
    const QString png = QDir(f.store.folder()).filePath("chart.png");
    const QString pdf = QDir(f.store.folder()).filePath("chart.pdf");
    form.setFileChooser(
        [&](QWidget*, const QString& suffix) { return suffix == u"png" ? png : pdf; });
    QTest::mouseClick(child<QPushButton>(&form, "pngbtn"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&form, "pdfbtn"), Qt::LeftButton);
    // Each export is expected to raise exactly one message.
    QCOMPARE(messages.texts().size(), 2);
    QVERIFY(!QImage(png).isNull());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with the "%PDF-" header.
    QVERIFY(file.read(5) == "%PDF-");
}

void ReportWindowsTest::shortNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("characters");    // the room, in Chinese characters
    QTest::addColumn<QStringList>("kinds"); // whole, shortened or numbered, name by name
    const QString branch = QStringLiteral("南京长江大桥建设工程有限公司华东分公司");
    QTest::newRow("fit") << QStringList{QStringLiteral("甲公司"),
                                        QStringLiteral("北京远景科技有限公司")}
                         << 10 << QStringList{"whole", "whole"};
    QTest::newRow("long") << QStringList{branch, QStringLiteral("甲公司")} << 12
                          << QStringList{"shortened", "whole"};
    QTest::newRow("alike") << QStringList{QStringLiteral("上海宏达国际贸易一部发展有限责任公司"),
                                          QStringLiteral("上海宏达国际贸易二部发展有限责任公司")}
                           << 12 << QStringList{"shortened", "numbered"};
}

// Every label fits its room and stays apart from the others; a shortened name keeps its
// beginning and end.
void ReportWindowsTest::shortNames() {
    QFETCH(QStringList, names);
    QFETCH(int, characters);
    QFETCH(QStringList, kinds);
    const QFontMetrics metrics(QFont(QStringLiteral("宋体"), 9));
    // The room is the advance of `characters` copies of one CJK character in 9-point 宋体, so every
    // row's width is counted in Chinese characters.
    const int width = metrics.horizontalAdvance(QString(characters, QChar(0x5B57)));
    const QStringList labels = ShortNames::fit(names, metrics, width);
    QCOMPARE(labels.size(), names.size());
    // Building a set drops duplicates, so equal sizes mean every label is distinct.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(metrics.horizontalAdvance(labels[i]) <= width, qPrintable(labels[i]));
        if (kinds[i] == u"whole") {
            QCOMPARE(labels[i], names[i]);
            continue;
        }
        // Shortened and numbered labels both carry an ellipsis and keep the name's first two
        // characters.
        QVERIFY2(labels[i].contains(u'…') && labels[i].startsWith(names[i].left(2)),
                 qPrintable(labels[i]));
        // A numbered label ends in the full-width "（2）", a shortened one in the name's last two
        // characters.
        QVERIFY2(labels[i].endsWith(kinds[i] == u"numbered" ? QStringLiteral("（2）")
                                                            : names[i].right(2)),
                 qPrintable(labels[i]));
    }
}

// At the window's size, a long buyer name is shortened by the program, never cut by the chart;
// pointing at it tells the whole name and amount; the exported PDF shows it whole.
void ReportWindowsTest::yearChartLongBuyerNames() {
    InvoiceFixture f;
    const QDate today = QDate::currentDate();
    const QStringList buyers = {QStringLiteral("南京长江大桥建设工程有限公司华东分公司"),
                                QStringLiteral("深圳市前海新能源汽车零部件制造有限公司"),
                                QStringLiteral("甲公司")};
    for (int i = 0; i < buyers.size(); ++i)
        f.addHeader(i + 1, {{"购货单位名称", buyers[i]},
                            {"开票日期", today},
                            {"小写金额", QVariant::fromValue(Currency::fromFen((i + 1) * 100000))},
                            {"是否收款", false}});
    TYearChartForm form(f.db());
    // At this fixed size the long names exceed the axis room and have to be shortened by the
    // program.
    form.resize(1000, 700);
    form.show();
    // Waits until the window is exposed, so the chart is laid out and its scene text items exist.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QChart* chart = form.debtorChart();
    auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(axis);
    // Bottom up: the largest debtor (甲公司, 3,000.00) on top.
    QCOMPARE(axis->categories().last(), QStringLiteral("甲公司"));
    // The first category is the smallest debtor, the long branch name, whose label has to carry an
    // ellipsis.
    QVERIFY2(axis->categories().first().contains(u'…'), qPrintable(axis->categories().first()));
    QStringList drawn;
    // Collects every text item in the chart's scene; each category label must appear there as
    // given, meaning the chart drew it without cutting it further.
    for (QGraphicsItem* item : chart->scene()->items())
        if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
            drawn << text->toPlainText();
    for (const QString& label : axis->categories())
        QVERIFY2(drawn.contains(label),
                 qPrintable(label + QStringLiteral(" / ") + drawn.join(u'|')));

    auto* view = form.findChild<QChartView*>(QStringLiteral("debtorChart"));
    // Mapping the data point (0, 0) gives the y of the first category's bar; 30 pixels left of the
    // plot area along that line lands on its axis label.
    const QPointF bar = chart->mapToPosition(QPointF(0, 0), chart->series().value(0));
    const QPoint label =
        view->mapFromScene(chart->mapToScene(QPointF(chart->plotArea().left() - 30, bar.y())));
    // Sends the tooltip help event a hover would produce at that point, carrying both view and
    // global positions.
    QHelpEvent help(QEvent::ToolTip, label, view->viewport()->mapToGlobal(label));
    QApplication::sendEvent(view->viewport(), &help);
    QCOMPARE(QToolTip::text(), buyers[0] + QStringLiteral("\n未收款：1,000.00 元"));

    const QString pdf = QDir(f.store.folder()).filePath("chart.pdf");
    form.setFileChooser([&](QWidget*, const QString&) { return pdf; });
    MessageRecorder messages;
    QTest::mouseClick(child<QPushButton>(&form, "pdfbtn"), Qt::LeftButton);
    QProcess text;
    // With "-" as its output file, pdftotext writes the text to standard output; the wait allows
    // up to 30 seconds.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& buyer : buyers)
        QVERIFY2(printed.contains(buyer), qPrintable(printed));
}

// Small amounts put whole, different figures under the ticks; with everything collected the
// debtors' chart says so instead of drawing empty axes.
void ReportWindowsTest::yearChartOfSmallAmountsAllCollected() {
    InvoiceFixture f;
    const QDate today = QDate::currentDate();
    f.addHeader(1, {{"购货单位名称", "甲公司"},
                    {"开票日期", today},
                    {"小写金额", QVariant::fromValue(Currency::fromFen(50))},
                    {"是否收款", true},
                    {"收款日期", today}});
    TYearChartForm form(f.db());
    form.show();
    auto* axis = qobject_cast<QValueAxis*>(form.monthChart()->axes(Qt::Vertical).value(0));
    QVERIFY(axis);
    // The tick step for a 0.50 yuan month must be a whole number of at least 1, so the tick labels
    // read as distinct whole figures.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    QVERIFY2(step >= 1 && step == std::round(step), qPrintable(QString::number(step)));
    // The axis must still reach 0.5 so the bar fits.
    QVERIFY(axis->max() >= 0.5);
    // The only invoice is collected, so the debtors' chart has no series and no axes, only the
    // title.
    QVERIFY(form.debtorChart()->series().isEmpty());
    QVERIFY(form.debtorChart()->axes().isEmpty());
    QVERIFY2(form.debtorChart()->title().endsWith(QStringLiteral("没有未收款的发票")),
             qPrintable(form.debtorChart()->title()));
}

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
