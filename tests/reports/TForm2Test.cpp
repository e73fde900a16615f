/*
 * Tests the collection report window over a CollectionFixture database and folder. It checks that
 * the buyer box is re-read on each show while keeping the chosen buyer. It checks that activation
 * resets only the two date pickers, not the typed date texts. The two reports are run through a
 * preview spy and a message recorder, covering an empty result, an unparseable date and opening
 * the layout designer on a report's template.
 */
#include "TForm2.h"
#include "../WindowControls.h"
#include "CollectionFixture.h"
#include "DateText.h"
#include "DbDatePicker.h"
#include "DbError.h"
#include "MessageRecorder.h"
#include "RenderedTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Lists the box's entries in order, including the empty first entry.
QStringList items(QComboBox* box) {
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}

// Texts of the report's pages, as the preview would show them.
struct PreviewSpy {
    int opened = 0;
    QStringList texts;

    // The lambda captures this, so the spy has to outlive every report run. Each run bumps opened
    // and replaces texts, so texts hold only the latest report.
    TForm2::PreviewOpener opener() {
        return [this](QWidget*, const ReportRunner& runner) {
            ++opened;
            texts.clear();
            for (const RenderedPage& page : runner.pages())
                texts << ::texts(page);
        };
    }
};

} // namespace

class TForm2Test : public QObject {
    Q_OBJECT
private slots:
    void buyersReadAgainOnEveryShow();
    void activationResetsCalendarsOnly();
    void runsBothReports();
};

void TForm2Test::buyersReadAgainOnEveryShow() {
    CollectionFixture f;
    TForm2 form(f.db->connection(), f.folder());
    form.show();
    auto* fkdw = child<QComboBox>(&form, "fkdw");
    // In pinyin (bing, ding, jia, yi), not by character code.
    QCOMPARE(items(fkdw), (QStringList{"", "丙公司", "丁公司", "甲公司", "乙公司"}));
    QCOMPARE(fkdw->currentText(), QString());
    fkdw->setCurrentText("乙公司");
    // The buyer 戊公司 is added while the window is hidden; showing it again has to re-read the list
    // and keep 乙公司 chosen.
    form.hide();
    f.add(6, "77", "戊公司", "1", QDate(2026, 1, 2), false);
    form.show();
    QVERIFY(items(fkdw).contains("戊公司"));
    QCOMPARE(fkdw->currentText(), QStringLiteral("乙公司"));
    fkdw->setCurrentIndex(0); // the empty entry takes the box back to every buyer
    QCOMPARE(fkdw->currentText(), QString());
}

void TForm2Test::activationResetsCalendarsOnly() {
    CollectionFixture f;
    TForm2 form(f.db->connection(), f.folder());
    child<QLineEdit>(&form, "fedit")->setText("typed");
    form.FormActivate();
    // Activation sets fd to 30 days back and td to today, but leaves the typed fedit text and the
    // empty tedit untouched.
    QCOMPARE(child<DbDatePicker>(&form, "fd")->date(), QDate::currentDate().addDays(-30));
    QCOMPARE(child<DbDatePicker>(&form, "td")->date(), QDate::currentDate());
    QCOMPARE(child<QLineEdit>(&form, "fedit")->text(), QStringLiteral("typed"));
    QCOMPARE(child<QLineEdit>(&form, "tedit")->text(), QString());
    // tdChange writes the date's short text into tedit, and DateText::parse reads that text back
    // to the same date.
    form.tdChange(QDate(2026, 1, 31));
    QCOMPARE(child<QLineEdit>(&form, "tedit")->text(), DateText::toShortText(QDate(2026, 1, 31)));
    QCOMPARE(DateText::parse(child<QLineEdit>(&form, "tedit")->text()), QDate(2026, 1, 31));
}

void TForm2Test::runsBothReports() {
    CollectionFixture f;
    TForm2 form(f.db->connection(), f.folder());
    PreviewSpy preview;
    form.setPreviewOpener(preview.opener());
    MessageRecorder messages;
    form.show();
    child<QLineEdit>(&form, "fedit")->setText("2026-01-01");
    child<QLineEdit>(&form, "tedit")->setText("2026年1月31日");
    QTest::mouseClick(child<QPushButton>(&form, "Button1"), Qt::LeftButton);
    QCOMPARE(preview.opened, 1);
    QVERIFY(preview.texts.contains("发票汇总表"));
    // The header repeats both typed texts as they stand, so the dash form and the 年月日 form are
    // both accepted.
    QVERIFY(preview.texts.contains("开票日期：2026-01-01 至 2026年1月31日"));
    QVERIFY(preview.texts.contains(" 45  乙公司"));

    child<QComboBox>(&form, "fkdw")->setCurrentText("乙公司");
    form.Button3Click(); // 乙公司 has paid
    // opened staying at 1 shows no preview was opened: with no records, only the 信息 message is
    // shown.
    QCOMPARE(preview.opened, 1);
    QCOMPARE(messages.texts(), QStringList{"没有记录"});
    QCOMPARE(messages.messages()[0].caption, QStringLiteral("信息"));

    child<QComboBox>(&form, "fkdw")->setCurrentIndex(0);
    form.Button3Click();
    QCOMPARE(preview.opened, 2);
    QVERIFY(preview.texts.contains("未收款发票明细表"));
    // 乙公司 has paid, so its invoice is absent from the unpaid list.
    QVERIFY(!preview.texts.contains(" 45  乙公司"));

    child<QLineEdit>(&form, "tedit")->setText("月底");
    // "月底" is not a date, so running the summary throws DbError instead of producing a report.
    QVERIFY_THROWS_EXCEPTION(DbError, form.Button1Click());

    QString designed;
    // The designer hook records the layout's file name; the Unpaid kind is expected to use wsk.prt
    // in the data folder.
    form.setDesignerOpener([&](QWidget*, ReportLayout& layout) { designed = layout.fileName; });
    form.adjustTemplate(CollectionReport::Kind::Unpaid);
    QVERIFY2(designed.endsWith("/wsk.prt"), qPrintable(designed));
}

QTEST_MAIN(TForm2Test)
#include "TForm2Test.moc"
