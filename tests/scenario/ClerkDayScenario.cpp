// A clerk's first day with the program, from a data folder nothing has made yet: every step by
// keys and clicks on the real windows, checked where it lands (the database, the printed PDF).

#include "AmountInCapitals.h"
#include "ChineseDate.h"
#include "ChineseInterface.h"
#include "ChineseTexts.h"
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
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

const QString Number = QStringLiteral("20260001");
const QString Buyer = QStringLiteral("上海宏达贸易有限公司");
const QString OtherBuyer = QStringLiteral("北京远景科技有限公司");
const QString ThirdBuyer = QStringLiteral("广州南方商贸有限公司");
const QString Name = QStringLiteral("货物应税名称");

QString header(ScenarioDriver& d, const char* column) {
    return d
        .stored(QStringLiteral("select %1 from title where 发票号码 = ?")
                    .arg(QString::fromUtf8(column)),
                {Number})
        .toString();
}

// The invoice's stored 小写金额 with two decimals.
QString storedFigures(ScenarioDriver& d) {
    return d
        .stored(QStringLiteral("select printf('%.2f', 小写金额) from title where 发票号码 = ?"),
                {Number})
        .toString();
}

QString current(ScenarioDriver& d, const char* column) {
    return d.main()->titleqry()->value(QString::fromUtf8(column)).toString();
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The buyers' taxpayer numbers: 9131000063 and the buyer's place in Buyers.
QString taxNumber(int buyer) {
    return QStringLiteral("9131000063%1").arg(buyer);
}

// In the buyer window, by keys: each buyer with 增加, typed across the row with Tab and saved;
// the second buyer's Tab from its last cell goes on into a third, typed in the same go.
ScenarioDriver::Step typeBuyers(const QStringList& buyers) {
    return ScenarioDriver::on("PartyForm", [buyers](QWidget* window, ScenarioDriver& d) {
        for (int i = 0; i < 2; ++i) {
            d.clickButton(QStringLiteral("SpeedButton1"), window); // 增加
            d.typeAcross({buyers[i], taxNumber(i), QStringLiteral("地址%1").arg(i),
                          QStringLiteral("银行%1").arg(i)});
            if (i == 1) {
                d.key(Qt::Key_Tab); // from the last cell of the last row
                d.type(buyers[2]);
            }
            d.clickButton(QStringLiteral("SpeedButton2"), window); // 保存
        }
        d.clickButton(QStringLiteral("SpeedButton4"), window); // 关闭
    });
}

// In the buyer window: a change to the buyer's taxpayer number, answered 否 at close.
ScenarioDriver::Step changeBuyerAndSayNo(const QString& buyer) {
    return ScenarioDriver::on("PartyForm", [buyer](QWidget* window, ScenarioDriver& d) {
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        const int row = grid->rowSet()->locate(QStringLiteral("单位名称"), buyer);
        d.typeInCell(grid, row, QStringLiteral("纳税人识别号"), QStringLiteral("不要的改动"));
        d.whenModal(ScenarioDriver::answer(QMessageBox::No)); // 您修改了这笔记录,要保存吗?
        d.clickButton(QStringLiteral("SpeedButton4"), window); // 关闭
    });
}

// In the goods window: 增加 one article, with a price refused, kept in its editor and dropped
// by Esc before the right one is typed; then save.
ScenarioDriver::Step addGoods() {
    return ScenarioDriver::on("TSpForm", [](QWidget* window, ScenarioDriver& d) {
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("spgrid"));
        const QString price = QStringLiteral("单价");
        d.clickButton(QStringLiteral("addbtn"), window);
        const int row = grid->rowSet()->currentRow();
        d.typeInCell(grid, row, QStringLiteral("名称"), QStringLiteral("复印纸"), 0);
        d.typeInCell(grid, row, QStringLiteral("规格型号"), QStringLiteral("A4"), 0);
        d.typeInCell(grid, row, QStringLiteral("单位"), QStringLiteral("包"), 0);
        d.whenModal(ScenarioDriver::answer(QMessageBox::Ok));
        d.typeInCell(grid, row, price, QStringLiteral("abc"));
        d.check(QStringLiteral("the refused price stays in its editor on the cell"),
                d.modalTexts().last() == QStringLiteral("“abc”不是有效的数值") &&
                    d.editorText(grid) == QStringLiteral("abc") &&
                    d.isCurrentCell(grid, row, price));
        d.key(Qt::Key_Escape);
        d.check(QStringLiteral("Esc drops the refused price"),
                QApplication::focusWidget() == grid->view() &&
                    d.cellText(grid, row, price) != QStringLiteral("abc"));
        d.type(QStringLiteral("20"));
        d.key(Qt::Key_Tab);
        d.whenModal(ScenarioDriver::answer(QMessageBox::Ok)); // 资料已保存!
        d.clickButton(QStringLiteral("savebtn"), window);
        d.clickButton(QStringLiteral("closebtn"), window);
    });
}

// The goods picker: a double-click on the first article puts it into the current line.
ScenarioDriver::Step pickFirstGoods() {
    return ScenarioDriver::on("TSpForm", [](QWidget* window, ScenarioDriver& d) {
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("spgrid"));
        if (!d.waitUntil([grid] { return grid->view()->model()->rowCount() > 0; },
                         QStringLiteral("the goods picker's list")))
            return;
        const QPoint at = grid->view()->visualRect(grid->view()->model()->index(0, 1)).center();
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
}

// The money figures in a printed text: whole figures with two decimals, nothing around them.
bool showsFigure(const QString& text, const QString& figure) {
    static const QRegularExpression anyFigure(
        QStringLiteral("(?<![\\d.,])[\\d,]+\\.\\d\\d(?![\\d])"));
    for (auto m = anyFigure.globalMatch(text); m.hasNext();)
        if (m.next().captured().remove(u',') == figure)
            return true;
    return false;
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
    // The notes open by themselves about five seconds after the login, whatever the clerk does
    // then: the clerk waits for them rather than have them pop up over a later step.
    d.whenModal(ScenarioDriver::on("TtsForm", [](QWidget* notes, ScenarioDriver& d) {
        d.click(notes->findChild<QWidget*>(QStringLiteral("DBCheckBox1"))); // 下次不再提示
        d.clickButton(QStringLiteral("BitBtn1"), notes);                    // 确定
    }));
    STEP("the start-up notes open after the login; 下次不再提示 keeps them closed from then on",
         d.modalsDone(30000) &&
             d.stored(QStringLiteral("select 提示 from usertable where 用户 = 'A'")).toBool());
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

    d.whenModal(typeBuyers({Buyer, OtherBuyer, ThirdBuyer}));
    d.clickButton(QStringLiteral("SpeedButton1"));
    STEP("three buyers typed in the buyer window", d.modalsDone());
    const QString buyerRow =
        QStringLiteral("select 单位名称, 开户行及帐号 from 购货单位 where 纳税人识别号 = ?");
    STEP("增加 in the buyer window starts in 单位名称",
         d.storedRow(buyerRow, {taxNumber(1)}) ==
             QVariantList({OtherBuyer, QStringLiteral("银行1")}));
    STEP("Tab at the last cell of the last buyer starts a new buyer, never back at row 1",
         d.storedRow(buyerRow, {taxNumber(0)}) == QVariantList({Buyer, QStringLiteral("银行0")}) &&
             d.stored(QStringLiteral("select count(*) from 购货单位 where 单位名称 = ?"),
                      {ThirdBuyer})
                     .toInt() == 1);
    d.whenModal(changeBuyerAndSayNo(Buyer));
    d.clickButton(QStringLiteral("SpeedButton1"));
    STEP("a buyer changed and closed with 否", d.modalsDone());
    d.whenModal(addGoods());
    d.clickButton(QStringLiteral("BitBtn1"));
    STEP("an article typed in the goods window, its refused price corrected", d.modalsDone());
    STEP("the corrected price is stored",
         d.stored(QStringLiteral("select 单价 from sp where 名称 = ?"), {QStringLiteral("复印纸")})
                 .toDouble() == 20.0);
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
         current(d, "购货单位名称") == Buyer && buyers->currentText() == Buyer);
    STEP("the buyer change answered 否 is not filled into the invoice",
         current(d, "购货纳税人识别号") == taxNumber(0) &&
             current(d, "购货单位地址") == QStringLiteral("地址0"));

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
    d.key(Qt::Key_Return); // on to 税额, the last cell
    d.key(Qt::Key_Tab);
    STEP("Tab from the last cell of the last line starts a new line, never back at line 1",
         d.main()->detailqry()->rowCount() == 2 && d.isCurrentCell(hgrid, 1, Name) &&
             d.cellText(hgrid, 0, Name) == QStringLiteral("办公桌"));
    STEP("the typed line is stored with its amount and tax",
         d.storedRow(QStringLiteral("select 货物应税名称, 数量, printf('%.2f', 金额), "
                                    "printf('%.2f', 税额) from detail order by id")) ==
             QVariantList(
                 {QStringLiteral("办公桌"), 3.0, QStringLiteral("1.00"), QStringLiteral("0.17")}));
    d.whenModal(pickFirstGoods());
    const QRect nameCell = hgrid->view()->visualRect(hgrid->view()->model()->index(1, 0));
    QTest::mouseClick(hgrid->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(nameCell.right() - 5, nameCell.center().y()));
    STEP("the goods picker fills the second line",
         d.modalsDone() &&
             d.waitUntil([&] { return d.cellText(hgrid, 1, Name) == QStringLiteral("复印纸"); },
                         QStringLiteral("the picked article in line 2")));
    STEP("the date picker still shows the invoice's date after a window closed",
         kp->date() == picked);

    // A quantity that is no number is refused and kept in its editor for correction.
    const QString quantity = QStringLiteral("数量");
    d.whenModal(ScenarioDriver::answer(QMessageBox::Ok));
    d.typeInCell(hgrid, 1, quantity, QStringLiteral("abc"), Qt::Key_Return);
    STEP("“abc” in 数量 is refused",
         d.modalsDone() && d.modalTexts().last() == QStringLiteral("“abc”不是有效的数值"));
    STEP("the refused quantity stays in its editor on the cell",
         d.editorText(hgrid) == QStringLiteral("abc") && d.isCurrentCell(hgrid, 1, quantity));
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.type(QStringLiteral("5"));
    d.key(Qt::Key_Return);
    STEP("the corrected quantity is taken and the amount recomputed",
         d.cellText(hgrid, 1, quantity) == QStringLiteral("5") &&
             d.cellText(hgrid, 1, QStringLiteral("金额")) == QStringLiteral("100.00"));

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
    STEP("the corrected line is stored with its amount",
         d.storedRow(QStringLiteral("select 数量, printf('%.2f', 金额) from detail where "
                                    "货物应税名称 = ?"),
                     {QStringLiteral("复印纸")}) == QVariantList({5.0, QStringLiteral("100.00")}));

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
    const QString twoLines = storedFigures(d);

    // 删除 a line, then leave with an unsaved remark answered 否.
    d.chooseFromGridMenu(hgrid, 1, Name, QStringLiteral("删除"));
    STEP("the line is deleted",
         d.stored(QStringLiteral("select count(*) from detail")).toInt() == 1);
    d.click(d.control<QWidget>(QStringLiteral("bz1")));
    d.type(QStringLiteral("不保存"));
    STEP("退出, answering 否", d.exit(QMessageBox::No));
    STEP("否 dropped the remark", header(d, "备注1").isEmpty());
    const QString lineTotal =
        d.stored(QStringLiteral("select printf('%.2f', sum(金额) + sum(税额)) from detail"))
            .toString();
    STEP("after the delete and 否 the stored totals are the lines' totals",
         lineTotal == QStringLiteral("1.17") && twoLines != lineTotal &&
             storedFigures(d) == lineTotal && header(d, "大写金额") == AmountInCapitals(1.17));
    const QString report = d.reportText(QStringLiteral("summary"));
    STEP("the collection report prints the lines' totals",
         showsFigure(report, lineTotal) && !showsFigure(report, twoLines));
    STEP("否 at close dropped the buyer change for good",
         d.stored(QStringLiteral("select 纳税人识别号 from 购货单位 where 单位名称 = ?"), {Buyer})
                 .toString() == taxNumber(0));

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
    STEP("the printed invoice shows the lines' totals",
         printed.contains(AmountInCapitals(1.17)) && showsFigure(printed, QStringLiteral("1.17")));
}

int main(int argc, char** argv) {
    // The program's own start: errors unwinding to the application are shown as in the program.
    ChineseTexts::useChineseSystemLocale();
    FapiaoApplication app(argc, argv);
    ChineseInterface::install(app);
    ClerkDayScenario scenario;
    return QTest::qExec(&scenario, argc, argv);
}

#include "ClerkDayScenario.moc"
