/*
 * Drives the register window end to end. It seeds three invoices into the window's own database,
 * each with one goods line, and narrows the list by typing into the search box. It then exports
 * through the window's button, with the file dialog replaced by a fixed path. The test checks both
 * the single message the export shows and the worksheet XML read back out of the written workbook,
 * so the export must follow the filtered list rather than the whole title table.
 */
#include "Database.h"
#include "MessageRecorder.h"
#include "RegisterExportCommand.h"
#include "SqlCommand.h"
#include "TForm1.h"
#include "ZipArchive.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The user types a search into the register's box, clicks 导出... beside it and chooses a
// workbook: the file holds the invoices the list shows, with their lines.
class RegisterExportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void exportsTheListAsShown();
};

void RegisterExportWindowTest::exportsTheListAsShown() {
    QTemporaryDir dir;
    TForm1 w(dir.path());
    w.FormActivate();
    // Invoices 1 and 3 go to "ABC 甲公司" and 2 to "XYZ 乙公司", so searching ABC leaves two rows; their
    // amounts come out as 100.50, 200.50 and 300.50.
    for (int cid = 1; cid <= 3; ++cid) {
        const QSqlDatabase db = w.cnn()->connection();
        SqlCommand::execute(
            db,
            "insert into title (cid, 发票号码, 购货单位名称, 小写金额) values "
            "(:cid, :no, :buyer, :amount)",
            {{"cid", cid},
             {"no", QStringLiteral("1000%1").arg(cid)},
             {"buyer", cid == 2 ? QStringLiteral("XYZ 乙公司") : QStringLiteral("ABC 甲公司")},
             {"amount", QStringLiteral("%1.50").arg(cid * 100)}});
        SqlCommand::execute(db,
                            "insert into detail (cid, 货物应税名称, 金额) values (:cid, '货物', 1)",
                            {{"cid", cid}});
    }
    w.show();
    QLineEdit* search = w.findChild<QLineEdit*>("lcEdit");
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ABC"));
    // Waits until the list has narrowed to the two ABC invoices, so the export below starts from
    // the filtered list.
    QTRY_COMPARE(w.titleqry()->rowCount(), 2);

    const QString path = dir.filePath("列表.xlsx");
    auto* command = w.findChild<RegisterExportCommand*>("registerExport");
    // The chooser returns the target path at once instead of opening a dialog, so the click runs
    // without user input.
    command->setFileChooser([&](QWidget*) { return RegisterExportCommand::Choice{path, {}}; });
    MessageRecorder messages;
    QTest::mouseClick(w.findChild<QPushButton*>("exportbtn"), Qt::LeftButton);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts()[0].startsWith(QStringLiteral("已导出 2 张发票、2 行货物明细")),
             qPrintable(messages.texts()[0]));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet =
        QString::fromUtf8(ZipArchive(file.readAll()).read("xl/worksheets/sheet1.xml"));
    QVERIFY(sheet.contains("<t>10003</t>"));
    QVERIFY(sheet.contains("<t>10001</t>"));
    // 10002 belongs to the XYZ buyer the search left out.
    QVERIFY(!sheet.contains("<t>10002</t>"));
    QVERIFY(sheet.contains("<v>401</v>")); // 300.50 + 100.50 in the totals row
}

QTEST_MAIN(RegisterExportWindowTest)
#include "RegisterExportWindowTest.moc"
