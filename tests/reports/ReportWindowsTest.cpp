#include "../WindowControls.h"
#include "Currency.h"
#include "DbDatePicker.h"
#include "InvoiceFixture.h"
#include "MessageRecorder.h"
#include "RenderedTexts.h"
#include "TAgeingForm.h"
#include "TYearChartForm.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two buyers: 甲 owes 100 from last month and 50 from two months before; 乙 owes 300 from this
// month; 丙's invoice of this month was collected today; a voided invoice of 乙's.
void fill(InvoiceFixture& f, QDate today) {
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
    f.addHeader(5, {{"购货单位名称", "乙公司"},
                    {"开票日期", today},
                    {"小写金额", money(999)},
                    {"是否收款", false},
                    {"作废", true}});
}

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
};

void ReportWindowsTest::ageingWindow() {
    InvoiceFixture f;
    const QDate today = QDate::currentDate();
    fill(f, today);
    TAgeingForm form(f.db(), f.store.folder());
    form.show();
    QStringList shown;
    form.setPreviewOpener([&](QWidget*, const ReportRunner& runner) {
        for (const RenderedPage& page : runner.pages())
            shown << texts(page);
    });
    QTest::mouseClick(child<QPushButton>(&form, "previewbtn"), Qt::LeftButton);
    for (const char* expected : {"应收账款账龄表", "甲公司", "乙公司", "100.00", "50.00", "300.00",
                                 "450.00", "合计：2 家"})
        QVERIFY2(shown.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!shown.contains(QStringLiteral("丙公司")));

    // One buyer, as of a day before its invoices: nothing open, and the user hears so.
    auto* buyer = child<QComboBox>(&form, "fkdw");
    buyer->setCurrentIndex(buyer->findText(QStringLiteral("甲公司")));
    child<DbDatePicker>(&form, "at")->setDate(today.addDays(-100));
    MessageRecorder messages;
    shown.clear();
    QTest::mouseClick(child<QPushButton>(&form, "previewbtn"), Qt::LeftButton);
    QVERIFY(shown.isEmpty());
    QCOMPARE(messages.texts(), QStringList{AgeingReport::NoRecords});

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
    auto* months = qobject_cast<QBarSeries*>(form.monthChart()->series().value(0));
    QVERIFY(months);
    QCOMPARE(months->count(), 2);
    QCOMPARE(months->barSets()[0]->label(), QStringLiteral("开票金额"));
    const QList<double> invoiced = values(months->barSets()[0]);
    const QList<double> collected = values(months->barSets()[1]);
    QCOMPARE(invoiced.size(), 12);
    QCOMPARE(invoiced.last(), 380.0); // this month: 300 + 80, the voided one left out
    QCOMPARE(collected.last(), 80.0);
    double all = 0;
    for (double v : invoiced)
        all += v;
    QCOMPARE(all, 530.0);

    auto* debtors = qobject_cast<QHorizontalBarSeries*>(form.debtorChart()->series().value(0));
    QVERIFY(debtors);
    QCOMPARE(values(debtors->barSets()[0]), (QList<double>{150, 300})); // largest on top

    // A chosen year: this year's January to December.
    form.choosePeriod(1);
    months = qobject_cast<QBarSeries*>(form.monthChart()->series().value(0));
    QCOMPARE(values(months->barSets()[1])[today.month() - 1], 80.0);

    MessageRecorder messages;
    const QString png = QDir(f.store.folder()).filePath("chart.png");
    const QString pdf = QDir(f.store.folder()).filePath("chart.pdf");
    form.setFileChooser(
        [&](QWidget*, const QString& suffix) { return suffix == u"png" ? png : pdf; });
    QTest::mouseClick(child<QPushButton>(&form, "pngbtn"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&form, "pdfbtn"), Qt::LeftButton);
    QCOMPARE(messages.texts().size(), 2);
    QVERIFY(!QImage(png).isNull());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
}

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
