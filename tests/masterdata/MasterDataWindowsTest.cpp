/*
 * Qt Test cases that drive the buyer-list window (Tghdwform) and the goods window (TSpForm)
 * against a fixture database, then check both the message boxes shown and what the tables hold
 * afterwards. Each test builds a MainWindowParts, which extends InvoiceFixture with row sets over
 * the party table and the goods table, an InvoiceEditor over the invoice header and line row sets,
 * and the progress bar the windows are given. Rows are seeded with SqlCommand. The windows are
 * then driven through their click handlers or through real keys and mouse clicks, while a
 * MessageRecorder captures each box and supplies queued answers. ChosenFile swaps ImportRunner's
 * file chooser for one block, so an import reads a prepared file. Edits from "another desk" are
 * made on a second connection opened from the same store.
 */
#include "../FocusKeys.h"
#include "DataGrid.h"
#include "DbError.h"
#include "GoodsSearch.h"
#include "ImportRunner.h"
#include "InvoiceEditor.h"
#include "InvoiceFillIn.h"
#include "InvoiceFixture.h"
#include "MessageRecorder.h"
#include "SaveConflict.h"
#include "SqlCommand.h"
#include "TSpForm.h"
#include "Tghdwform.h"
#include "ValueText.h"
#include "XlsFixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace {

// The main window's pieces the master-data windows work on.
struct MainWindowParts : InvoiceFixture {
    // The InvoiceFixture base is constructed first, so db(), titleqry and detailqry already exist
    // when these members are built; ghqry lists every party by name and spqry starts from the
    // goods search's initial query.
    MainWindowParts()
        : ghqry(db(), "select  * from 购货单位 order by 单位名称"),
          spqry(db(), GoodsSearch::initialSql()), editor(titleqry.get(), detailqry.get()) {}

    // The tax id and bank are derived from the name, e.g. "甲" gives "甲-税号" and "甲-银行"; the address
    // may be a null QVariant, which partyFillIn relies on.
    void addParty(const QString& name, const QVariant& address) {
        SqlCommand::run(db(),
                        "INSERT INTO 购货单位 (单位名称, 纳税人识别号, 地址电话, 开户行及帐号) "
                        "VALUES (?, ?, ?, ?)",
                        {name, name + "-税号", address, name + "-银行"});
    }
    // Seven values in the INSERT's column order: code, name, origin, specification, unit, price
    // and tax-inclusive price.
    void addGoods(const QVariantList& values) {
        SqlCommand::run(db(),
                        "INSERT INTO sp (商品编号, 名称, 产地, 规格型号, 单位, 单价, 含税单价) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)",
                        values);
    }
    // One column of a master-data table, in the order rows were added.
    QVariantList values(const QString& table, const QString& column) {
        // The goods table is ordered by 编号 and the other tables by rid, so the values come back in
        // the order the rows were inserted; table and column names are spliced into the SQL text.
        QSqlQuery q =
            SqlCommand::run(db(), QString("SELECT %1 FROM %2 ORDER BY %3")
                                      .arg(column, table, table == "sp" ? "编号" : "rid"));
        QVariantList all;
        while (q.next())
            all << q.value(0);
        return all;
    }
    // Reads spqry's loaded rows, not the database, so it shows what the last search or reload put
    // in the list; a null code reads as an empty string.
    QStringList codesListed() {
        QStringList codes;
        for (int r = 0; r < spqry.rowCount(); ++r)
            codes << spqry.value(r, "商品编号").toString();
        return codes;
    }

    RowSet ghqry;
    RowSet spqry;
    InvoiceEditor editor;
    QProgressBar pgb;
};

// The open cell editor is taken to be the focused QLineEdit; with focus elsewhere it returns a
// marker text that no expected value matches, so the comparison fails and shows why.
QString editorText() {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor ? editor->text() : QStringLiteral("(no cell editor)");
}
// Key presses only reach the grid when the window is active; a failed wait is recorded, but
// QVERIFY returns only from this helper, not from the calling test.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The constructor installs a chooser that always returns the given path and ignores its arguments;
// the destructor restores the previous chooser when the block ends, even if a check inside it
// failed. An empty path stands for a cancelled dialog.
class ChosenFile {
public:
    explicit ChosenFile(const QString& path) {
        previous_ = ImportRunner::setFileChooser([path](QWidget*, const QString&) { return path; });
    }
    ~ChosenFile() { ImportRunner::setFileChooser(previous_); }

private:
    ImportRunner::FileChooser previous_;
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class MasterDataWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void partyRowsKeptOrDropped();
    void closeCheck();
    void refusedSaveOffersRefresh();
    void importAsksFirstThenReports();
    void partyFillIn();
    void goodsSearch_data();
    void goodsSearch();
    void goodsPick_data();
    void goodsPick();
    void pickDoesNothingWhenItMustNot();
    void enterMovesAcrossColumns();
    void goodsMaintenance();
    void refusedGoodsSaveKeepsTheGridOpen();
    void refusedCellKeepsItsEditor();
    void partyRowsByKeys();
    void anotherDesksRowKeepsTheOpenCell();
    void windowsWidenToShowLongNames();
};

namespace {

// Whether the window, no wider than its screen, shows `name` whole in the grid's column.
bool showsWhole(QDialog& window, const char* gridName, int column, const QString& name) {
    // Both conditions must hold: the window is no wider than the screen's available width, and the
    // column is strictly wider than the text's pixel advance in the view's font.
    QTableView* view = window.findChild<DataGrid*>(gridName)->view();
    return window.width() <= window.screen()->availableGeometry().width() &&
           view->columnWidth(column) > view->fontMetrics().horizontalAdvance(name);
}

} // namespace

// The windows widen for long names, as far as the screen allows; where all the columns then fit,
// the name column takes the rest, up to the grid's right edge.
void MasterDataWindowsTest::windowsWidenToShowLongNames() {
    const QString party = "北京市海淀区中关村电子信息产业有限责任公司";
    const QString goods = "工业机器人控制系统软件（含安装调试及一年维护服务）";
    MainWindowParts m;
    SqlCommand::run(m.db(), "INSERT INTO 购货单位 (单位名称, 纳税人识别号) VALUES (?, '1')",
                    {party});
    m.addGoods({"A1", goods, "上海", "ZK", "套", 1.0, 1.13});
    m.ghqry.open();
    Tghdwform buyers(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    buyers.show();
    QVERIFY(QTest::qWaitForWindowExposed(&buyers));
    QVERIFY(showsWhole(buyers, "DBGridEh1", 0, party));
    QTableView* view = buyers.findChild<DataGrid*>("DBGridEh1")->view();
    // QTRY_COMPARE keeps retrying because the column layout may only settle after the window is
    // exposed; the last of the party grid's four columns must end exactly at the viewport's right
    // edge, which also leaves no horizontal scroll bar.
    QTRY_COMPARE(view->columnViewportPosition(3) + view->columnWidth(3), view->viewport()->width());
    QVERIFY(!view->horizontalScrollBar()->isVisible());

    TSpForm goodsWindow(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                        nullptr);
    goodsWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&goodsWindow));
    // In the goods grid the name is column 1, after the code.
    QVERIFY(showsWhole(goodsWindow, "spgrid", 1, goods));
}

void MasterDataWindowsTest::partyRowsKeptOrDropped() {
    MainWindowParts m;
    m.addParty("甲", "地址");
    m.ghqry.open();
    Tghdwform window(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    MessageRecorder boxes;
    // SpeedButton1Click starts a new row; saving it with nothing typed leaves a single row both in
    // the table and in the list.
    window.SpeedButton1Click();
    window.SpeedButton2Click(); // nothing typed: the new row is gone
    QCOMPARE(m.count("购货单位"), 1);
    QCOMPARE(m.ghqry.rowCount(), 1);

    // This row is typed but never saved, so the confirmed delete only drops it from the list, and
    // the table still counts 1.
    window.SpeedButton1Click();
    m.ghqry.setValue("单位名称", "乙");
    boxes.queueAnswer(QMessageBox::Yes);
    window.SpeedButton3Click(); // an unsaved row is only dropped
    QCOMPARE(boxes.messages().last().caption, "提示信息");
    QCOMPARE(boxes.messages().last().text, "您是否真的要删除这笔记录吗?");
    QCOMPARE(m.count("购货单位"), 1);
    QCOMPARE(m.ghqry.rowCount(), 1);

    // The remaining row is saved, so this confirmed delete removes it from the table.
    boxes.queueAnswer(QMessageBox::Yes);
    window.SpeedButton3Click();
    QCOMPARE(m.count("购货单位"), 0);
    // Clearing first makes the count below exact: the confirmation, then an error box saying there
    // is nothing to delete.
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    window.SpeedButton3Click(); // on an empty list: asked, then told there is nothing
    QCOMPARE(boxes.messages().size(), 2);
    QCOMPARE(boxes.messages().last().icon, MessageBoxes::Icon::Error);
}

void MasterDataWindowsTest::closeCheck() {
    MainWindowParts m;
    m.addParty("甲", "地址");
    m.ghqry.open();
    Tghdwform window(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    window.show();
    m.ghqry.setValue("纳税人识别号", "新");
    MessageRecorder boxes(QMessageBox::No);
    // reject() checks for an unsaved change before closing; answering No cancels the edit, so the
    // row shows its stored tax id again.
    window.reject();
    QVERIFY(!window.isVisible());
    QCOMPARE(boxes.texts(), QStringList{"您修改了这笔记录,要保存吗?"});
    // Dropped: nothing later (a move, a save, an invoice fill-in) can write it unasked.
    QVERIFY(!m.ghqry.isEditing());
    QCOMPARE(m.ghqry.value("纳税人识别号").toString(), "甲-税号");
    // saveAll afterwards must find nothing pending; the stored value stays "甲-税号".
    m.ghqry.saveAll();
    QCOMPARE(m.values("购货单位", "纳税人识别号"), QVariantList{"甲-税号"});

    window.show();
    m.ghqry.setValue("纳税人识别号", "新");
    // The same close answered Yes writes the edit before the window hides.
    boxes.queueAnswer(QMessageBox::Yes);
    window.reject();
    QVERIFY(!window.isVisible());
    QCOMPARE(m.values("购货单位", "纳税人识别号"), QVariantList{"新"});
}

// Another desk changes, then deletes, the party being edited here. The refused save offers to
// refresh: keeping (the default) leaves the typing on screen; 刷新 shows the other desk's values
// on the same party, or the list without the party it deleted.
void MasterDataWindowsTest::refusedSaveOffersRefresh() {
    MainWindowParts m;
    // Three parties whose addresses are derived from their names, e.g. "甲的地址".
    for (const char* name : {"甲", "乙", "丙"})
        m.addParty(name, QString("%1的地址").arg(name));
    m.ghqry.open();
    // Neither first nor last in code order or in pinyin.
    m.ghqry.moveTo(m.ghqry.locate("单位名称", "甲"));
    // Row 0 is ruled out so that a refresh which fell back to the first row would be caught.
    QVERIFY(m.ghqry.currentRow() > 0);
    Tghdwform window(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    // A second connection from the same store plays the other desk; its UPDATE lands before this
    // desk's edit is saved.
    const auto otherDesk = m.store.open();
    auto otherDeskRuns = [&](const QString& sql) {
        SqlCommand::run(otherDesk->connection(), sql, {"甲"});
    };
    otherDeskRuns("UPDATE 购货单位 SET 地址电话 = '对方的地址' WHERE 单位名称 = ?");
    m.ghqry.setValue("地址电话", "我的地址");

    // The recorder answers with KeepButton, the button the box must also offer as its default.
    MessageRecorder boxes(SaveConflict::KeepButton);
    window.SpeedButton2Click();
    QCOMPARE(boxes.messages().size(), 1);
    const MessageBoxes::Message box = boxes.messages().first();
    QVERIFY2(box.text.contains("已被其他用户修改（地址电话）"), qPrintable(box.text));
    QCOMPARE(box.defaultButton, SaveConflict::KeepButton);
    using Texts = QList<QPair<QMessageBox::StandardButton, QString>>;
    QCOMPARE(box.buttonTexts, (Texts{{SaveConflict::RefreshButton, "刷新"},
                                     {SaveConflict::KeepButton, "保留我的输入"}}));
    // After Keep the row is still being edited and shows this desk's typing, ready to be saved
    // again.
    QVERIFY(m.ghqry.isEditing());
    QCOMPARE(m.ghqry.value("地址电话").toString(), "我的地址");

    // Refresh ends editing and reloads the same party with the other desk's address; this desk's
    // text was never written.
    boxes.queueAnswer(SaveConflict::RefreshButton);
    window.SpeedButton2Click();
    QCOMPARE(m.ghqry.state(), RowSet::State::Browse);
    QCOMPARE(m.ghqry.value("单位名称").toString(), "甲");
    QCOMPARE(m.ghqry.value("地址电话").toString(), "对方的地址");
    QVERIFY(!m.values("购货单位", "地址电话").contains("我的地址"));

    // The other desk now deletes the party; saving a new edit reports the deletion, and Refresh
    // leaves two parties without 甲.
    otherDeskRuns("DELETE FROM 购货单位 WHERE 单位名称 = ?");
    m.ghqry.setValue("地址电话", "我的地址");
    boxes.clear();
    boxes.queueAnswer(SaveConflict::RefreshButton);
    window.SpeedButton2Click();
    QCOMPARE(boxes.messages().size(), 1);
    QVERIFY2(boxes.texts().first().contains("已被删除"), qPrintable(boxes.texts().first()));
    QCOMPARE(m.ghqry.state(), RowSet::State::Browse);
    QCOMPARE(m.ghqry.rowCount(), 2);
    QCOMPARE(m.ghqry.locate("单位名称", "甲"), -1);
}

void MasterDataWindowsTest::importAsksFirstThenReports() {
    MainWindowParts m;
    m.addParty("甲", "地址");
    m.ghqry.open();
    Tghdwform window(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    // The workbook's only sheet, 客户, matches the file's base name, which is how the reader finds
    // its data.
    const QString path = QDir(m.store.folder()).filePath("客户.xls");
    XlsFixture book;
    book.addSheet("客户", {{"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"},
                           {"乙", 123456789012345.0, "", ""},
                           {"甲", "", "", ""}});
    book.save(path);
    int progressMaximum = 0;
    // Records the largest maximum seen on each value change, so the range used during the run can
    // be checked after the bar is reset.
    connect(&m.pgb, &QProgressBar::valueChanged, this,
            [&] { progressMaximum = std::max(progressMaximum, m.pgb.maximum()); });

    // A change typed into the list is saved on Yes before the file is read.
    m.ghqry.setValue("地址电话", "改过");
    MessageRecorder boxes;
    {
        ChosenFile chosen(path);
        window.BitBtn6Click();
    }
    // The save prompt comes before the report, and the report counts 1 added and 1 skipped.
    QCOMPARE(boxes.texts(), (QStringList{"您修改了这笔记录,要保存吗?",
                                         "导入操作成功！\n新增 1 条，跳过 1 条（已有）"}));
    QCOMPARE(boxes.messages().last().caption, "操作提示");
    QCOMPARE(boxes.messages().last().icon, MessageBoxes::Icon::Information);
    // In insertion order: 甲 with its saved edit, then the imported 乙 with an empty address.
    QCOMPARE(m.values("购货单位", "地址电话"), (QVariantList{"改过", ""}));
    QCOMPARE(m.values("购货单位", "纳税人识别号"), (QVariantList{"甲-税号", "123456789012345"}));
    // The bar's maximum was the two data rows; afterwards the bar is hidden and back at 0.
    QCOMPARE(progressMaximum, 2);
    QVERIFY(m.pgb.isHidden());
    QCOMPARE(m.pgb.value(), 0);
    QCOMPARE(m.ghqry.rowCount(), 2); // re-read, sorted by name
    QCOMPARE(m.ghqry.currentRow(), 0);

    // A cancelled dialog adds nothing but re-reads the list; answering No drops the change.
    m.ghqry.setValue("地址电话", "不要");
    boxes.clear();
    boxes.queueAnswer(QMessageBox::No);
    {
        // The empty path makes the chooser act as cancelled; No drops the pending edit and the
        // table keeps "改过".
        ChosenFile cancelled({});
        window.BitBtn6Click();
    }
    QCOMPARE(boxes.texts(), QStringList{"您修改了这笔记录,要保存吗?"});
    QVERIFY(!m.ghqry.isEditing());
    QCOMPARE(m.values("购货单位", "地址电话"), (QVariantList{"改过", ""}));

    // A workbook without the sheet named after it: the failure message, and why in the status.
    boxes.clear();
    // A copy of the same workbook named abc.xls has no sheet named abc, so the import fails, the
    // status bar names abc, and no party is added.
    const QString other = QDir(m.store.folder()).filePath("abc.xls");
    QFile::copy(path, other);
    {
        ChosenFile chosen(other);
        window.BitBtn6Click();
    }
    QCOMPARE(boxes.texts(),
             QStringList{"无效的数据文件,\r请检查EXCEL数据格式是否正确\r是否跟要求一致"});
    QCOMPARE(boxes.messages().last().caption, "错误提示");
    QCOMPARE(boxes.messages().last().icon, MessageBoxes::Icon::Error);
    QVERIFY(window.statusBar()->currentMessage().contains("abc"));
    QCOMPARE(m.count("购货单位"), 2);
}

void MasterDataWindowsTest::partyFillIn() {
    MainWindowParts m;
    m.addHeader(1, {{"购货单位地址", "旧地址"}});
    m.addParty("甲", QVariant());
    m.titleqry->open();
    m.ghqry.open();
    // Copies the current party into the header's buyer fields; the null address replaces "旧地址"
    // with an empty value.
    InvoiceFillIn::party(m.ghqry, *m.titleqry, PartySide::buyers());
    QCOMPARE(m.titleqry->value("购货单位名称"), QVariant("甲"));
    QCOMPARE(m.titleqry->value("购货纳税人识别号"), QVariant("甲-税号"));
    QVERIFY(m.titleqry->value("购货单位地址").toString().isEmpty());
    QCOMPARE(m.titleqry->value("购货单位银行"), QVariant("甲-银行"));
    // The header row is only filled in and not yet saved, so no stored header has the new name.
    QCOMPARE(m.count("title", "购货单位名称 = '甲'"), 0); // not saved by the fill-in

    // cid = -1 selects no header, so the fill-in has no row to write into; it throws DbError and
    // appends nothing.
    RowSet emptyList(m.db(), "select * from title where cid = -1");
    emptyList.open();
    QVERIFY_THROWS_EXCEPTION(DbError,
                             InvoiceFillIn::party(m.ghqry, emptyList, PartySide::sellers()));
    QCOMPARE(emptyList.rowCount(), 0);
}

void MasterDataWindowsTest::goodsSearch_data() {
    // Four goods are seeded in goodsSearch: A1 笔 in 支; B2 纸 from 江西, A4, in 箱; a row with only 江西
    // as origin; and an empty-coded 无编号.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // Empty text lists three rows, one of them with an empty code.
    QTest::newRow("empty text") << "" << QStringList{"A1", "B2", ""};
    QTest::newRow("name") << "纸" << QStringList{"B2"};
    QTest::newRow("unit") << "箱" << QStringList{"B2"};
    // 江西 matches only origins, and no row is returned, so the origin is not searched.
    QTest::newRow("place of origin only") << "江西" << QStringList{};
    // "_" stays a single-character wildcard: "A_" matches code A1 and B2's specification A4.
    QTest::newRow("wildcard kept") << "A_" << QStringList{"A1", "B2"};
}

void MasterDataWindowsTest::goodsSearch() {
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    MainWindowParts m;
    m.addGoods({"A1", "笔", "", "", "支", 1.0, 1.13});
    m.addGoods({"B2", "纸", "江西", "A4", "箱", 20.0, 22.6});
    m.addGoods({QVariant(), QVariant(), "江西", QVariant(), QVariant(), 1.0, 1.0});
    m.addGoods({"", "无编号", "", "", "", 1.0, 1.0});
    GoodsSearch::run(m.spqry, text);
    QCOMPARE(m.codesListed(), codes);
}

void MasterDataWindowsTest::goodsPick_data() {
    QTest::addColumn<bool>("taxInclusive");
    QTest::addColumn<bool>("withLine");
    QTest::newRow("tax-exclusive, into the current line") << false << true;
    QTest::newRow("tax-inclusive, into the current line") << true << true;
    QTest::newRow("invoice without lines") << false << false;
}

void MasterDataWindowsTest::goodsPick() {
    QFETCH(bool, taxInclusive);
    QFETCH(bool, withLine);
    MainWindowParts m;
    m.addHeader(1, {{"含税单价", taxInclusive}});
    if (withLine)
        m.addLine(
            1,
            {{"货物应税名称", "旧"}, {"数量", 3.0}, {"单价", 5.0}, {"其它4", 7.0}, {"税率", 13.0}});
    m.addGoods({"B2", "纸", "江西", "A4", "箱", 20.0, 22.6});
    m.titleqry->open();
    m.detailqry->open();
    TSpForm window(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                   nullptr);
    // The text "xz" in cz() puts the window in pick mode; a double click copies the current goods
    // into the invoice line and closes the window.
    window.cz()->setText("xz");
    window.show();
    window.spgridDblClick();
    QVERIFY(!window.isVisible());
    // Without a line the pick appends one, so both cases end with a single line.
    QCOMPARE(m.detailqry->rowCount(), 1);
    QVERIFY(m.detailqry->isEditing()); // the pick saves nothing
    QCOMPARE(m.detailqry->value("货物应税名称"), QVariant("纸"));
    QCOMPARE(m.detailqry->value("规格型号"), QVariant("A4"));
    QCOMPARE(m.detailqry->value("单位"), QVariant("箱"));
    if (taxInclusive) {
        // With a tax-inclusive header the tax-inclusive price 22.6 goes into 其它4, and the line's
        // 13% rate gives 22.6 / 1.13 = 20.0 as the price.
        QCOMPARE(m.detailqry->value("其它4").toDouble(), 22.6);
        QCOMPARE(m.detailqry->value("单价").toDouble(), 20.0); // derived by the line arithmetic
    } else {
        QCOMPARE(m.detailqry->value("单价").toDouble(), 20.0);
        // A tax-exclusive pick sets only the price, so 其它4 keeps 7.0 on an existing line and stays
        // null on a new one.
        QCOMPARE(m.detailqry->value("其它4"), withLine ? QVariant(7.0) : QVariant());
    }
    if (withLine) {
        // The quantity is kept and the amount is recomputed, 3 × 20.0 = 60.00.
        QCOMPARE(m.detailqry->value("数量").toDouble(), 3.0);
        QCOMPARE(ValueText::display(m.detailqry->value("金额")), "60.00");
    }
}

void MasterDataWindowsTest::pickDoesNothingWhenItMustNot() {
    MainWindowParts m;
    m.addHeader(1);
    m.addLine(1, {{"货物应税名称", "旧"}});
    m.titleqry->open();
    m.detailqry->open();
    TSpForm window(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                   nullptr);
    window.show();
    window.cz()->setText("xz");
    // No goods have been added yet, so the double click has nothing to pick: the window stays open
    // and the line is untouched.
    window.spgridDblClick(); // empty list
    QVERIFY(window.isVisible());
    QVERIFY(!m.detailqry->isEditing());

    m.addGoods({"B2", "纸", "", "", "", 1.0, 1.0});
    m.spqry.reload();
    // "xg" is browse mode: a double click neither picks nor shows a box.
    window.cz()->setText("xg");
    MessageRecorder boxes;
    window.spgridDblClick(); // browse mode
    QVERIFY(window.isVisible());
    QCOMPARE(m.detailqry->value("货物应税名称"), QVariant("旧"));
    QVERIFY(boxes.texts().isEmpty());
    // Opened from the line of a paid invoice: it says why nothing is picked.
    window.setPickRefusal("这张发票已收款");
    window.spgridDblClick();
    QCOMPARE(boxes.texts(), QStringList{"这张发票已收款"});
    QCOMPARE(m.detailqry->value("货物应税名称"), QVariant("旧"));
    window.reject();
    QCOMPARE(m.detailqry->value("货物应税名称"), QVariant("旧"));
}

void MasterDataWindowsTest::enterMovesAcrossColumns() {
    MainWindowParts m;
    m.addGoods({"B2", "纸", "", "", "", 1.0, 1.0});
    TSpForm window(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                   nullptr);
    window.show();
    DataGrid* grid = window.spgrid();
    // Starts on the last visible column, so Return must wrap to column 0 and Enter then moves on
    // to column 1; neither key moves the current row.
    grid->setSelectedColumn(grid->visibleColumnCount() - 1);
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QCOMPARE(grid->selectedColumn(), 0);
    QTest::keyClick(grid->view(), Qt::Key_Enter);
    QCOMPARE(grid->selectedColumn(), 1);
    QCOMPARE(m.spqry.currentRow(), 0);
}

void MasterDataWindowsTest::goodsMaintenance() {
    MainWindowParts m;
    TSpForm window(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                   nullptr);
    window.show();
    // The grid is read-only until addClick and becomes read-only again after a save.
    QVERIFY(window.spgrid()->isReadOnly());
    MessageRecorder boxes;
    window.addClick();
    QVERIFY(!window.spgrid()->isReadOnly());
    m.spqry.setValue("商品编号", "C3");
    // The price is typed as text and stored as the number 2.5.
    m.spqry.setValue("单价", "2.5");
    window.saveClick();
    QVERIFY(window.spgrid()->isReadOnly());
    QCOMPARE(boxes.texts(), QStringList{"资料已保存!"});
    QCOMPARE(m.values("sp", "单价"), QVariantList{2.5});

    const QString path = QDir(m.store.folder()).filePath("商品.csv");
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // C3 already exists from the save above, so the import skips it and adds only D4.
    csv.write("商品编号,名称,产地,规格型号,单位\nC3,重复,,,\nD4,新,,,\n");
    csv.close();
    boxes.clear();
    {
        ChosenFile chosen(path);
        window.importClick();
    }
    QCOMPARE(boxes.texts(), QStringList{"导入操作成功！\n新增 1 条，跳过 1 条（已有）"});
    QCOMPARE(m.codesListed(), (QStringList{"C3", "D4"}));

    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    // The confirmed delete removes the current goods, leaving one of the two.
    window.deleteClick();
    QCOMPARE(boxes.messages().first().text, "您是否真的要删除这笔商品记录吗?");
    QCOMPARE(m.count("sp"), 1);
}

// Typing kept after a refused save can be corrected and saved again: the grid stays editable.
void MasterDataWindowsTest::refusedGoodsSaveKeepsTheGridOpen() {
    MainWindowParts m;
    m.addGoods({"C1", "纸", "", "", "张", 1.0, 1.13});
    TSpForm window(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                   nullptr);
    window.show();
    window.editClick();
    m.spqry.setValue("单价", "2");
    // The other desk's price of 3 is written on its own connection after this desk typed 2.
    SqlCommand::run(m.store.open()->connection(), "UPDATE sp SET 单价 = 3 WHERE 商品编号 = ?",
                    {"C1"});
    MessageRecorder boxes(SaveConflict::KeepButton);
    window.saveClick();
    QCOMPARE(boxes.messages().size(), 1);
    QVERIFY2(boxes.texts().first().contains("已被其他用户修改（单价）"),
             qPrintable(boxes.texts().first()));
    // After Keep the grid stays editable and shows this desk's 2.
    QVERIFY(!window.spgrid()->isReadOnly());
    QCOMPARE(m.spqry.value("单价").toDouble(), 2.0);
}

// A price the grid refuses leaves its editor open on the cell with the typed text: a click on
// another cell, Enter or Tab come back to it; the corrected value is stored and the grid goes
// on as usual; Esc after a refusal shows the stored value again. Tab from the last cell of the
// last row starts a new row in the first column, never row 1.
void MasterDataWindowsTest::refusedCellKeepsItsEditor() {
    MainWindowParts m;
    m.addGoods({"A1", "笔", "", "", "支", 2.0, 2.34});
    m.addGoods({"B2", "纸", "", "", "张", 1.0, 1.13});
    TSpForm window(&m.spqry, m.detailqry.get(), m.titleqry.get(), m.database.get(), &m.pgb,
                   nullptr);
    showActive(window);
    window.editClick();
    QTableView* view = window.spgrid()->view();
    // Column indexes in the goods grid: the price is column 5 and the tax-inclusive price, column
    // 6, is the last.
    const int price = 5, last = 6;
    view->setCurrentIndex(view->model()->index(0, price));
    MessageRecorder boxes;
    typeText("abc");
    press(Qt::Key_Tab);
    // Tab is refused with a message, and the editor stays on the price cell with the typed text.
    QCOMPARE(boxes.texts(), QStringList{"“abc”不是有效的数值"});
    QCOMPARE(editorText(), "abc");
    QCOMPARE(view->currentIndex(), view->model()->index(0, price));
    // Return and the click on another row are each refused again, which brings the messages to 3;
    // the current row stays 0.
    press(Qt::Key_Return);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 1)).center());
    QCOMPARE(boxes.texts().size(), 3);
    QCOMPARE(editorText(), "abc");
    QCOMPARE(view->currentIndex(), view->model()->index(0, price));
    QCOMPARE(m.spqry.currentRow(), 0);

    // Ctrl+A selects the refused text, so "5" replaces it; the Tab is then accepted and opens
    // column 6's editor with its stored 2.34.
    press(Qt::Key_A, Qt::ControlModifier);
    typeText("5");
    press(Qt::Key_Tab);
    QCOMPARE(view->currentIndex(), view->model()->index(0, last));
    QCOMPARE(editorText(), "2.34"); // the next cell's editor
    QCOMPARE(m.spqry.value("单价").toDouble(), 5.0);

    // After a refused "x", Esc closes the editor and the cell shows its stored value again.
    typeText("x");
    press(Qt::Key_Tab);
    QCOMPARE(boxes.texts().last(), "“x”不是有效的数值");
    press(Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), view); // the editor closed
    QCOMPARE(view->model()->index(0, last).data().toString(), "2.34");

    // Tab from the last cell of the last row appends row 2 and puts the cursor in its column 0,
    // where the code C3 is typed.
    view->setCurrentIndex(view->model()->index(1, last));
    press(Qt::Key_Tab);
    QCOMPARE(m.spqry.rowCount(), 3);
    QCOMPARE(view->currentIndex(), view->model()->index(2, 0));
    typeText("C3");
    press(Qt::Key_Tab);
    window.saveClick();
    // Only the first two prices are compared, since the new row was given no price.
    QCOMPARE(m.values("sp", "单价").mid(0, 2), (QVariantList{5.0, 1.0}));
    QCOMPARE(m.values("sp", "商品编号"), (QVariantList{"A1", "B2", "C3"}));
}

// 增加 starts the new party in its first column (the name), whatever column was selected; Tab
// from the last cell of the last row starts another new row there, never back at row 1.
void MasterDataWindowsTest::partyRowsByKeys() {
    MainWindowParts m;
    m.addParty("甲", "地址");
    m.ghqry.open();
    Tghdwform window(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    showActive(window);
    DataGrid* grid = window.DBGridEh1();
    // Column 3 is selected before the click to show that a new party always starts in column 0.
    grid->setSelectedColumn(3);
    QTest::mouseClick(window.findChild<QPushButton*>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(grid->view()->currentIndex(), grid->view()->model()->index(1, 0));
    typeText("乙");
    for (const char* field : {"乙-税号", "乙地址", "乙-银行"}) {
        press(Qt::Key_Tab);
        typeText(QString::fromUtf8(field));
    }
    // Four values fill the four columns, so this Tab goes past the last column and starts row 2.
    press(Qt::Key_Tab);
    QCOMPARE(grid->view()->currentIndex(), grid->view()->model()->index(2, 0));
    typeText("丙");
    for (int column = 0; column < 4; ++column)
        press(Qt::Key_Tab); // past the last column: a new row, left empty
    // Four more Tabs leave row 3 empty; the save stores only 甲, 乙 and 丙, so an empty row is not
    // written.
    QCOMPARE(m.ghqry.rowCount(), 4);
    MessageRecorder boxes;
    QTest::mouseClick(window.findChild<QPushButton*>("SpeedButton2"), Qt::LeftButton);
    QCOMPARE(m.values("购货单位", "单位名称"), (QVariantList{"甲", "乙", "丙"}));
    // Only the first two banks are compared, since 丙 was given none.
    QCOMPARE(m.values("购货单位", "开户行及帐号").mid(0, 2), (QVariantList{"甲-银行", "乙-银行"}));
}

// A buyer another desk adds while the clerk types into a cell far down the list: the list shows
// it, and the clerk's cell, its editor with what is typed so far and the rows on screen stay.
void MasterDataWindowsTest::anotherDesksRowKeepsTheOpenCell() {
    MainWindowParts m;
    for (int i = 1; i <= 40; ++i)
        m.addParty(QString("买方%1").arg(i, 2, 10, QChar('0')), "旧址");
    m.ghqry.open();
    Tghdwform window(&m.ghqry, m.database.get(), &m.pgb, nullptr);
    showActive(window);
    QTableView* view = window.DBGridEh1()->view();
    view->setFocus();
    // From row 0, 25 Downs reach row 25 and two Rights reach column 2, the address; typing opens
    // the editor there.
    for (int i = 0; i < 25; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    typeText("新址");
    const int shownAt = view->visualRect(view->currentIndex()).top();
    QVERIFY(view->rowAt(0) > 0); // the list is scrolled

    // 买方00 sorts first, so after the refresh the cell being edited is at row 26, yet it keeps the
    // same place on screen.
    m.addParty("买方00", "另一台");
    m.ghqry.refresh(); // as the change from the other desk arrives

    QCOMPARE(m.ghqry.rowCount(), 41);
    QCOMPARE(view->currentIndex(), view->model()->index(26, 2));
    QCOMPARE(view->visualRect(view->currentIndex()).top(), shownAt);
    QCOMPARE(editorText(), "新址");
    typeText("路");
    press(Qt::Key_Tab);
    window.SpeedButton2Click();
    // The values come in insertion order: index 25 is 买方26 with the finished address, and index 40
    // is the added 买方00.
    QCOMPARE(m.values("购货单位", "地址电话").value(25), "新址路");
    QCOMPARE(m.values("购货单位", "地址电话").value(40), "另一台");

    // What is typed for a buyer the other desk deletes goes nowhere else.
    typeText("再改");
    SqlCommand::run(m.db(), "DELETE FROM 购货单位 WHERE 单位名称 = ?", {"买方26"});
    m.ghqry.refresh();
    // After the refresh the editor is closed and column 3 is still current; the save writes "再改"
    // nowhere.
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->currentIndex().column(), 3);
    window.SpeedButton2Click();
    QVERIFY(!m.values("购货单位", "开户行及帐号").contains("再改"));
}

QTEST_MAIN(MasterDataWindowsTest)
#include "MasterDataWindowsTest.moc"
