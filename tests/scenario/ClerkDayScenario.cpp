// A clerk's first day with the program, from a data folder nothing has made yet: every step by
// keys and clicks on the real windows, checked where it lands (the database, the printed PDF).

#include "ChineseDate.h"
#include "ChineseInterface.h"
#include "DataGrid.h"
#include "DbDatePicker.h"
#include "DbEdit.h"
#include "DbLookupComboBox.h"
#include "FapiaoApplication.h"
#include "RowSet.h"
#include "ScenarioDriver.h"
#include "TForm1.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

const QString Number = QStringLiteral("20260001");
const QString Buyer = QStringLiteral("上海宏达贸易有限公司");
const QString OtherBuyer = QStringLiteral("北京远景科技有限公司");
const QString Name = QStringLiteral("货物应税名称");

// A failed step names itself and what the driver saw.
#define STEP(name, condition)                                                                      \
    QVERIFY2((condition),                                                                          \
             qPrintable(QStringLiteral("step “%1”: %2")                                            \
                            .arg(QStringLiteral(name), d.failures().join(QStringLiteral("; ")))))

QString header(ScenarioDriver& d, const char* column) {
    return d
        .stored(QStringLiteral("select %1 from title where 发票号码 = ?")
                    .arg(QString::fromUtf8(column)),
                {Number})
        .toString();
}

QString current(ScenarioDriver& d, const char* column) {
    return d.main()->titleqry()->value(QString::fromUtf8(column)).toString();
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// In the buyer window: 增加 a buyer and type its name and taxpayer number into the grid.
ScenarioDriver::Step addBuyers(const QStringList& names) {
    return ScenarioDriver::on("PartyForm", [names](QWidget* window, ScenarioDriver& d) {
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        for (int i = 0; i < names.size(); ++i) {
            d.clickButton(QStringLiteral("SpeedButton1"), window);
            const int row = grid->rowSet()->currentRow();
            d.typeInCell(grid, row, QStringLiteral("单位名称"), names[i]);
            d.typeInCell(grid, row, QStringLiteral("纳税人识别号"),
                         QStringLiteral("9131000063%1").arg(i), 0);
            d.clickButton(QStringLiteral("SpeedButton2"), window);
        }
        d.clickButton(QStringLiteral("SpeedButton4"), window);
    });
}

// In the goods window: 增加 one article and save it.
ScenarioDriver::Step addGoods() {
    return ScenarioDriver::on("TSpForm", [](QWidget* window, ScenarioDriver& d) {
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("spgrid"));
        d.clickButton(QStringLiteral("addbtn"), window);
        const int row = grid->rowSet()->currentRow();
        d.typeInCell(grid, row, QStringLiteral("名称"), QStringLiteral("复印纸"), 0);
        d.typeInCell(grid, row, QStringLiteral("规格型号"), QStringLiteral("A4"), 0);
        d.typeInCell(grid, row, QStringLiteral("单位"), QStringLiteral("包"), 0);
        d.typeInCell(grid, row, QStringLiteral("单价"), QStringLiteral("20"), 0);
        d.whenModal(ScenarioDriver::answer(QMessageBox::Ok)); // 资料已保存!
        d.clickButton(QStringLiteral("savebtn"), window);
        d.clickButton(QStringLiteral("closebtn"), window);
    });
}

// The goods picker: a double-click on the first article puts it into the current line.
ScenarioDriver::Step pickFirstGoods() {
    return ScenarioDriver::on("TSpForm", [](QWidget* window, ScenarioDriver&) {
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("spgrid"));
        const QPoint at = grid->view()->visualRect(grid->view()->model()->index(0, 1)).center();
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
}

} // namespace

class ClerkDayScenario : public QObject {
    Q_OBJECT
private slots:
    void firstInvoiceFromAnEmptyFolder();
};

void ClerkDayScenario::firstInvoiceFromAnEmptyFolder() {
    ScenarioDriver d;

    bool escapeLeftLoginOpen = false;
    STEP("log in on a folder nothing has made; Esc leaves the login open",
         d.start([&](QWidget* login) {
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : login,
                             Qt::Key_Escape);
             escapeLeftLoginOpen = login->isVisible();
             ScenarioDriver::logIn(QStringLiteral("A"), QString())(login, d);
         }));
    STEP("Esc on the login window does nothing", escapeLeftLoginOpen);
    STEP("the main window fits a 1024×768 screen", d.main()->minimumSizeHint().width() <= 1024 &&
                                                       d.main()->minimumSizeHint().height() <= 740);
    for (const char* file :
         {"kolu.mdb", "p108.fr3", "pa4108.fr3", "p84.fr3", "pa484.fr3", "sk.prt", "wsk.prt"})
        STEP("the new folder holds what init makes",
             QFileInfo::exists(QDir(d.folder()).filePath(QString::fromLatin1(file))));

    d.whenModal(ScenarioDriver::answer(QMessageBox::Ok));
    d.clickButton(QStringLiteral("copybtn"));
    STEP("复制 on an empty list says so before asking for a number",
         d.modalsDone() && d.modalTexts().last().contains(QStringLiteral("没有选中的发票")));

    d.whenModal(addBuyers({Buyer, OtherBuyer}));
    d.clickButton(QStringLiteral("SpeedButton1"));
    STEP("two buyers typed in the buyer window", d.modalsDone());
    d.whenModal(addGoods());
    d.clickButton(QStringLiteral("BitBtn1"));
    STEP("an article typed in the goods window", d.modalsDone());
    STEP("增加 an invoice", d.addInvoice(Number));

    // The date picker: the wheel and the arrow keys leave the date; a pick changes it.
    auto* kp = d.control<DbDatePicker>(QStringLiteral("kp"));
    const QDate today = QDate::currentDate();
    d.click(d.control<QWidget>(QStringLiteral("kpdate")));
    d.wheel(kp, 1);
    kp->setFocus(Qt::TabFocusReason);
    d.key(Qt::Key_Up);
    d.wheel(kp, -1);
    STEP("no wheel or arrow key changes the invoice date",
         kp->date() == today && d.main()->titleqry()->value("开票日期").toDate() == today);
    d.key(Qt::Key_F4);
    d.key(Qt::Key_Left);
    STEP("moving in the calendar changes nothing yet",
         d.main()->titleqry()->value("开票日期").toDate() == today);
    d.key(Qt::Key_Return);
    const QDate picked = today.addDays(-1);
    STEP("a date picked in the calendar is the invoice's date",
         d.main()->titleqry()->value("开票日期").toDate() == picked &&
             current(d, "中文日期") == ChineseDate(picked));

    // The buyer drop-down: the wheel and a typed letter choose nothing; Enter on an entry does.
    auto* buyers = d.control<DbLookupComboBox>(QStringLiteral("DBLookupComboBox1"));
    d.click(d.control<QWidget>(QStringLiteral("kpdate")));
    d.wheel(buyers, -1);
    STEP("the wheel over the buyer drop-down fills in nothing",
         current(d, "购货单位名称").isEmpty());
    buyers->setFocus(Qt::TabFocusReason);
    d.type(QStringLiteral("上"));
    STEP("a letter typed into the drop-down fills in nothing",
         current(d, "购货单位名称").isEmpty());
    d.key(Qt::Key_Return);
    STEP("Enter on the entry fills in the buyer",
         current(d, "购货单位名称") == Buyer && buyers->currentText() == Buyer &&
             current(d, "购货纳税人识别号") == QStringLiteral("91310000630"));

    // Lines by typing, Tab and Enter, and one through the goods picker.
    DataGrid* hgrid = d.main()->hgrid();
    d.click(hgrid->view()->viewport());
    d.key(Qt::Key_Down); // the first line of an invoice without lines
    d.type(QStringLiteral("办公桌"));
    for (const QString& text : {QStringLiteral("DK-2"), QStringLiteral("张"), QStringLiteral("3"),
                                QStringLiteral("0.333")}) {
        d.key(Qt::Key_Tab);
        d.type(text);
    }
    d.key(Qt::Key_Tab); // 金额 is computed
    d.key(Qt::Key_Tab);
    d.type(QStringLiteral("17"));
    d.key(Qt::Key_Return);
    d.key(Qt::Key_Down); // posts the line and starts the next
    STEP("the typed line is stored with its amount and tax",
         d.storedRow(QStringLiteral("select 货物应税名称, 数量, printf('%.2f', 金额), "
                                    "printf('%.2f', 税额) from detail order by id")) ==
             QVariantList(
                 {QStringLiteral("办公桌"), 3.0, QStringLiteral("1.00"), QStringLiteral("0.17")}));
    d.whenModal(pickFirstGoods());
    const QRect nameCell = hgrid->view()->visualRect(hgrid->view()->model()->index(1, 0));
    QTest::mouseClick(hgrid->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(nameCell.right() - 5, nameCell.center().y()));
    STEP("the goods picker fills the second line", d.modalsDone());
    STEP("the date picker still shows the invoice's date after a window closed",
         kp->date() == picked);
    d.typeInCell(hgrid, 1, QStringLiteral("数量"), QStringLiteral("5"), Qt::Key_Return);

    // A quantity beyond what can be computed is refused; the line stays as it was.
    d.whenModal(ScenarioDriver::answer(QMessageBox::Ok));
    d.typeInCell(hgrid, 0, QStringLiteral("数量"), QStringLiteral("9999999999999999"),
                 Qt::Key_Return);
    STEP("an amount overflow is refused",
         d.modalsDone() && d.modalTexts().last().contains(QStringLiteral("超出可计算的范围")));
    d.key(Qt::Key_Escape);
    d.clickCell(hgrid, 1, Name);
    STEP("the refused line is stored as it was",
         d.storedRow(QStringLiteral("select 数量, printf('%.2f', 金额) from detail order by id")) ==
             QVariantList({3.0, QStringLiteral("1.00")}));

    // Enter from the seller name goes on to the taxpayer number, not the drop-down.
    d.click(d.control<QWidget>(QStringLiteral("xhmc")));
    d.type(QStringLiteral("广州南方商贸"));
    d.key(Qt::Key_Return);
    STEP("Enter from the seller name moves to the taxpayer number",
         focusName() == QStringLiteral("xhsbh"));
    d.type(QStringLiteral("91440101"));
    d.key(Qt::Key_Return);
    STEP("Enter moves on to the next text field", focusName() == QStringLiteral("xhdzdh"));
    STEP("the typed taxpayer number is in the invoice",
         current(d, "销货纳税人识别号") == QStringLiteral("91440101"));
    d.click(hgrid->view()->viewport()); // writes the header

    // 删除 a line, then leave with an unsaved remark answered 否.
    d.chooseFromGridMenu(hgrid, 1, Name, QStringLiteral("删除"));
    STEP("the line is deleted",
         d.stored(QStringLiteral("select count(*) from detail")).toInt() == 1);
    d.click(d.control<QWidget>(QStringLiteral("bz1")));
    d.type(QStringLiteral("不保存"));
    STEP("退出, answering 否", d.exit(QMessageBox::No));
    STEP("否 dropped the remark", header(d, "备注1").isEmpty());

    // The next day: the invoice shows its own date and buyer, and prints what was typed.
    STEP("log in again", d.restartAndLogIn());
    STEP("the picker shows the invoice's date, the drop-down its buyer",
         kp != nullptr && d.control<DbDatePicker>(QStringLiteral("kp"))->date() == picked &&
             d.control<DbLookupComboBox>(QStringLiteral("DBLookupComboBox1"))->currentText() ==
                 Buyer);
    d.whenModal(ScenarioDriver::on("ReportPreview",
                                   [](QWidget* preview, ScenarioDriver&) { preview->hide(); }));
    d.clickButton(QStringLiteral("prnbtn"));
    d.chooseFromMenu(QStringLiteral("3. A4打印 (108)"));
    STEP("the window prints the invoice", d.modalsDone());
    STEP("a second invoice shows no buyer in the drop-down",
         d.addInvoice(QStringLiteral("20260002")) &&
             d.control<DbLookupComboBox>(QStringLiteral("DBLookupComboBox1"))
                 ->currentText()
                 .isEmpty());
    STEP("退出", d.exit(QMessageBox::No));
    const QString printed = d.printedText(Number);
    STEP("the printed invoice shows what was typed",
         printed.contains(QStringLiteral("办公桌")) && printed.contains(Buyer) &&
             printed.contains(QStringLiteral("91440101")) &&
             !printed.contains(QStringLiteral("复印纸")));
}

int main(int argc, char** argv) {
    // The program's own application object: errors unwinding to it are shown as in the program.
    FapiaoApplication app(argc, argv);
    ChineseInterface::install(app);
    ClerkDayScenario scenario;
    return QTest::qExec(&scenario, argc, argv);
}

#include "ClerkDayScenario.moc"
