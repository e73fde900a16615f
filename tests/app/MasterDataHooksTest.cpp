/*
 * Drives the main window TForm1 against a freshly seeded temporary database to check how it uses
 * its master-data windows. The tests cover the buyer lookup drop-down, the line grid's ellipsis
 * button and the goods button. Each test seeds rows through a scoped Database that is destroyed
 * before TForm1 opens the same folder. It then registers the master-data window under its class
 * name with setWindow and calls FormActivate, which fills the drop-down, before touching any
 * control.
 */
#include "DataGrid.h"
#include "Database.h"
#include "DbLookupComboBox.h"
#include "RowSet.h"
#include "TForm1.h"
#include "TSpForm.h"
#include "Tghdwform.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Executes one statement and fails the current test with the statement text as the message;
// QVERIFY2 returns only from this helper, so the caller goes on to its next statement.
void run(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

} // namespace

// The main window's drop-downs, line-grid ellipsis and goods button reach the master data.
class MasterDataHooksTest : public QObject {
    Q_OBJECT
private slots:
    void buyerDropDownFillsInvoiceAndMovesWindowGrid();
    void ellipsisPicksAndGoodsButtonBrowses();
};

void MasterDataHooksTest::buyerDropDownFillsInvoiceAndMovesWindowGrid() {
    QTemporaryDir dir;
    {
        // The enclosing braces close this connection before TForm1 opens the same folder.
        Database db(dir.path());
        run(db.connection(), "insert into title (cid, 发票号码) values (1, '1001')");
        run(db.connection(),
            "insert into 购货单位 (单位名称, 纳税人识别号, 地址电话, 开户行及帐号) "
            "values ('乙', '2', '乙地址', '乙银行'), ('甲', '1', NULL, '甲银行')");
    }
    TForm1 w(dir.path());
    // The buyers window is parented to the main window, which owns and deletes it.
    auto* buyers = new Tghdwform(w.ghqry(), w.cnn(), w.pgb(), &w);
    w.setWindow("Tghdwform", buyers);
    w.FormActivate();
    auto* dropDown = w.findChild<DbLookupComboBox*>("DBLookupComboBox1");
    // Both inserted buyers appear, one item each.
    QCOMPARE(dropDown->count(), 2);
    QCOMPARE(dropDown->itemText(0), "甲"); // names in pinyin (jia, yi), not by character code
    // Calling the activated signal directly stands in for a user choosing item 0.
    dropDown->activated(0);
    QCOMPARE(w.titleqry()->value("购货单位名称"), QVariant("甲"));
    // Buyer 甲 was inserted with a NULL address, so the header's address reads back empty rather
    // than keeping an earlier value.
    QVERIFY(w.titleqry()->value("购货单位地址").toString().isEmpty());
    // The buyers grid follows the choice to the same row, so its order matches the drop-down's.
    QCOMPARE(buyers->DBGridEh1()->view()->currentIndex().row(), 0);

    // Choosing the second item overwrites every copied field, including the address that was empty
    // before.
    dropDown->activated(1);
    QCOMPARE(w.titleqry()->value("购货单位名称"), QVariant("乙"));
    QCOMPARE(w.titleqry()->value("购货单位地址"), QVariant("乙地址"));
    QCOMPARE(buyers->DBGridEh1()->view()->currentIndex().row(), 1);
}

void MasterDataHooksTest::ellipsisPicksAndGoodsButtonBrowses() {
    QTemporaryDir dir;
    {
        Database db(dir.path());
        run(db.connection(), "insert into title (cid, 发票号码) values (1, '1001')");
        run(db.connection(),
            "insert into sp (商品编号, 名称, 单位, 单价) values ('A1', '笔', '支', 2)");
    }
    TForm1 w(dir.path());
    auto* goods = new TSpForm(w.spqry(), w.detailqry(), w.titleqry(), w.cnn(), w.pgb(), &w);
    w.setWindow("TSpForm", goods);
    w.FormActivate();

    // Filled in by the timer callbacks with the goods window's mode label at the moment they run.
    QString mode;
    // A zero-delay timer fires only once an event loop spins, so it runs inside the loop the
    // ellipsis click enters. There it reads the mode and double-clicks the grid to pick the single
    // goods row.
    QTimer::singleShot(0, goods, [&] {
        mode = goods->cz()->text();
        goods->spgridDblClick();
    });
    w.hgridColumns0EditButtonClick();
    QCOMPARE(mode, "xz");
    // The picked goods row becomes one detail line, named after the goods and attached to invoice
    // cid 1.
    QCOMPARE(w.detailqry()->rowCount(), 1);
    QCOMPARE(w.detailqry()->value("货物应税名称"), QVariant("笔"));
    QCOMPARE(w.detailqry()->value("cid").toLongLong(), 1);

    // This time the window is closed with reject, so nothing is picked and only the mode the goods
    // button opened it in is checked.
    QTimer::singleShot(0, goods, [&] {
        mode = goods->cz()->text();
        goods->reject();
    });
    w.BitBtn1Click();
    QCOMPARE(mode, "xg");
}

QTEST_MAIN(MasterDataHooksTest)
#include "MasterDataHooksTest.moc"
