#include "ChineseInterface.h"
#include "DataGrid.h"
#include "Database.h"
#include "DbCheckBox.h"
#include "DbEdit.h"
#include "DbError.h"
#include "DefaultLayouts.h"
#include "GridFooter.h"
#include "InvoicePrintCommands.h"
#include "RowSet.h"
#include "TForm1.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Chinese text as an input method delivers it: one key event carrying the text.
void typeText(QWidget* widget, const QString& text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

// Acts on the menus and modal windows in the order they appear, one step each; keeps the text
// of each message box and input dialog as it appeared.
class UiScript {
public:
    using Step = std::function<void(QWidget*)>;

    static Step choose(const char* action) {
        return [action](QWidget* w) {
            auto* menu = qobject_cast<QMenu*>(w);
            QVERIFY(menu);
            QAction* a = menu->findChild<QAction*>(QString::fromLatin1(action));
            QVERIFY(a && a->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        };
    }
    static Step answer(QMessageBox::StandardButton button) {
        return [button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        };
    }
    static Step type(const QString& text) {
        return [text](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            QVERIFY(d);
            d->setTextValue(text);
            d->accept();
        };
    }
    // Keys to the menu or window that came up.
    static Step press(Qt::Key key) {
        return [key](QWidget* w) { QTest::keyClick(w, key); };
    }
    // Types into the control that has the focus in the window that came up, then Enter.
    static Step typeAndEnter(const QString& text) {
        return [text](QWidget* w) {
            // The window takes the focus when its activation arrives, a moment after it shows.
            const auto focusInside = [w] {
                return QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget());
            };
            if (!QTest::qWaitFor(focusInside)) {
                w->close(); // ends its modal loop, so the test goes on to fail
                QFAIL("the window that came up has no focus");
            }
            QWidget* focus = QApplication::focusWidget();
            typeText(focus, text);
            QTest::keyClick(focus, Qt::Key_Return);
        };
    }
    // The void dialog: types the reason and clicks its OK button.
    static Step voidWith(const QString& reason) {
        return [reason](QWidget* w) {
            auto* reasonEdit = w->findChild<QLineEdit*>(QStringLiteral("zfyy"));
            QVERIFY(reasonEdit);
            typeText(reasonEdit, reason);
            auto* box = w->findChild<QDialogButtonBox*>();
            QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
    }

    explicit UiScript(QList<Step> steps) : steps_(std::move(steps)) { poll(); }
    bool done() const { return steps_.isEmpty() && running_ == 0; }
    QStringList shown;

private:
    void poll() {
        // Bound to the script's life: a script given up on must not be polled after it is gone.
        QTimer::singleShot(5, &alive_, [this] {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            if (w && w != last_ && w->isVisible() && !steps_.isEmpty()) {
                last_ = w;
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    shown << box->text();
                else if (auto* d = qobject_cast<QInputDialog*>(w))
                    shown << d->labelText();
                const Step step = steps_.takeFirst();
                // A step that opens a modal window returns only when it closes.
                if (!steps_.isEmpty())
                    poll();
                ++running_;
                step(w);
                --running_;
                return;
            }
            if (!steps_.isEmpty())
                poll();
        });
    }
    QList<Step> steps_;
    QPointer<QWidget> last_;
    int running_ = 0;
    QObject alive_;
};

// Invoices 1001 and 1002, two lines each (2 × 10 at 13 %), and the main window on them, shown.
struct ShownWindow {
    ShownWindow() {
        {
            Database db(dir.path());
            QSqlQuery q(db.connection());
            for (int cid = 1; cid <= 2; ++cid) {
                QVERIFY(q.exec(QStringLiteral("insert into title (cid, 发票号码, 购货单位名称, "
                                              "oth1, 大写金额, 小写金额) values (%1, '%2', "
                                              "'买方', '3200', '肆拾伍圆贰角整', 45.2)")
                                   .arg(cid)
                                   .arg(1000 + cid)));
                for (int l = 0; l < 2; ++l)
                    QVERIFY(q.exec(QStringLiteral("insert into detail (cid, 货物应税名称, 数量, "
                                                  "单价, 金额, 税率, 税额) values (%1, '货物', "
                                                  "2, 10, 20, 13, 2.6)")
                                       .arg(cid)));
            }
        }
        DefaultLayouts::ensure(dir.path());
        window = std::make_unique<TForm1>(dir.path());
        window->show();
        window->FormActivate();
        QApplication::setActiveWindow(window.get());
    }
    QVariant stored(const QString& column, int cid) const {
        QSqlQuery q(window->cnn()->connection());
        q.exec(QStringLiteral("select %1 from title where cid = %2").arg(column).arg(cid));
        return q.next() ? q.value(0) : QVariant();
    }
    DbEdit* edit(const char* name) const {
        return window->findChild<DbEdit*>(QString::fromLatin1(name));
    }
    QLabel* label(const char* name) const {
        return window->findChild<QLabel*>(QString::fromLatin1(name));
    }
    // Opens the 作废/红字 menu by clicking its button and plays `steps` from there.
    QStringList run(QList<UiScript::Step> steps) {
        UiScript script(std::move(steps));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("zfbtn")), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return script.done(); }))
            return {QStringLiteral("script not finished")};
        return script.shown;
    }
    // The same with Alt+V, pressed where the focus is.
    QStringList runByKeys(QList<UiScript::Step> steps) {
        UiScript script(std::move(steps));
        QPushButton* button = nullptr;
        for (const char* name : {"zfbtn", "zfbtn2"})
            if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(name));
                b && b->isVisible())
                button = b;
        if (!button)
            return {QStringLiteral("no 作废/红字 button is shown")};
        // The key's press of the button lasts 100 ms, longer than the script takes; a person's
        // next Alt+V comes later than that.
        QSignalSpy released(button, &QAbstractButton::released);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        if (!QTest::qWaitFor([&] { return script.done() && !released.isEmpty(); }))
            return {QStringLiteral("script not finished")};
        // A desktop gives the activation back to the window under the one that closed;
        // offscreen, nothing does.
        QApplication::setActiveWindow(window.get());
        return script.shown;
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> window;
};

} // namespace

class TestInvoiceStatesWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ChineseInterface::install(*qApp); }
    void voidLocksTheInvoiceAndUnvoidAsksFirst();
    void redLetterInvoiceAndTheJumpBetweenThem();
    void voidAndRedLetterByKeysFromTheRegister();
    void tickingCollectedRecordsTheDate();
};

void TestInvoiceStatesWindow::voidLocksTheInvoiceAndUnvoidAsksFirst() {
    ShownWindow shown;
    TForm1& w = *shown.window;
    QCOMPARE(w.titleqry()->value("cid").toLongLong(), 2);
    // OK without a reason is refused; then the reason is typed.
    const QStringList said = shown.run(
        {UiScript::choose("zfItem"),
         [](QWidget* form) {
             QTest::mouseClick(form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                               Qt::LeftButton);
         },
         UiScript::answer(QMessageBox::Ok), UiScript::voidWith("开错购货单位")});
    QCOMPARE(said, QStringList{QStringLiteral("请填写作废原因。")});
    QCOMPARE(shown.stored("作废", 2).toInt(), 1);
    QCOMPARE(shown.stored("作废原因", 2).toString(), QStringLiteral("开错购货单位"));

    // The editor takes no typing, the lines no changes; the stamp says why.
    DbEdit* remark = shown.edit("bz1");
    typeText(remark, QStringLiteral("改"));
    QCOMPARE(remark->text(), QString());
    QVERIFY(w.hgrid()->isReadOnly());
    QVERIFY(!w.findChild<QAction*>("N1")->isEnabled());
    QVERIFY(!w.findChild<DbCheckBox*>("chk")->isEnabled());
    QVERIFY(shown.label("zfbz1")->isVisible());
    QVERIFY(shown.label("zfbz1")->text().contains(QStringLiteral("开错购货单位")));

    // The register marks it and greys its row; the other invoice stays as it was.
    QAbstractItemModel* list = w.DBGridEh2()->view()->model();
    QCOMPARE(list->data(list->index(0, 4)).toString(), QStringLiteral("作废"));
    QCOMPARE(list->data(list->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QCOMPARE(list->data(list->index(1, 4)).toString(), QString());
    QVERIFY(!list->data(list->index(1, 1), Qt::ForegroundRole).isValid());

    // Printing says why it does not print.
    try {
        w.printCommands()->print(PrintLayout::A4_108);
        QFAIL("a voided invoice was printed");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("已于")) &&
                     e.message().contains(QStringLiteral("不能打印")),
                 qPrintable(e.message()));
    }

    // Unvoiding asks first: No keeps it voided, Yes gives the invoice back.
    QCOMPARE(shown.run({UiScript::choose("qxzfItem"), UiScript::answer(QMessageBox::No)}),
             QStringList{QStringLiteral("发票 1002 已作废。确定要取消作废，让它重新有效吗？")});
    QCOMPARE(shown.stored("作废", 2).toInt(), 1);
    shown.run({UiScript::choose("qxzfItem"), UiScript::answer(QMessageBox::Yes)});
    QCOMPARE(shown.stored("作废", 2).toInt(), 0);
    QVERIFY(!remark->isReadOnly());
    typeText(remark, QStringLiteral("改"));
    QCOMPARE(remark->text(), QStringLiteral("改"));
    QVERIFY(!w.hgrid()->isReadOnly());
    QVERIFY(w.findChild<QAction*>("N1")->isEnabled());
    QVERIFY(!shown.label("zfbz1")->isVisible());
}

void TestInvoiceStatesWindow::redLetterInvoiceAndTheJumpBetweenThem() {
    ShownWindow shown;
    TForm1& w = *shown.window;
    const QStringList asked =
        shown.run({UiScript::choose("hzItem"), UiScript::type(QStringLiteral("9001"))});
    QCOMPARE(asked.size(), 1);
    QCOMPARE(shown.edit("fpno1")->text(), QStringLiteral("9001"));
    QCOMPARE(shown.edit("bz1")->text(), QStringLiteral("对应正数发票代码:3200 号码:1002"));
    QCOMPARE(shown.edit("xxje")->text(), QStringLiteral("-45.20"));
    QCOMPARE(shown.edit("jedx")->text(), QStringLiteral("负肆拾伍圆贰角整"));
    QCOMPARE(w.detailqry()->rowCount(), 2);
    QCOMPARE(w.detailqry()->value("数量").toDouble(), -2.0);
    QCOMPARE(w.detailqry()->value("单价").toDouble(), 10.0);
    QCOMPARE(shown.label("hzlj1")->text(), QStringLiteral("红字→1002"));
    // The link's row over the invoice leaves the line sums whole on the smallest screen.
    w.resize(1024, 768);
    auto* sums = w.hgrid()->findChild<GridFooter*>();
    QTRY_COMPARE(sums->height(), sums->sizeHint().height());

    // The register's jump goes to the original, which names its red-letter invoice.
    w.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    auto* jump = w.findChild<QPushButton*>("hzbtn2");
    QVERIFY(jump->isVisible());
    QTest::mouseClick(jump, Qt::LeftButton);
    QCOMPARE(shown.edit("fpno1")->text(), QStringLiteral("1002"));
    QCOMPARE(shown.label("hzlj1")->text(), QStringLiteral("已开红字←9001"));

    // A second red-letter invoice of the same original asks first; No makes none.
    w.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
    const QStringList second =
        shown.run({UiScript::choose("hzItem"), UiScript::answer(QMessageBox::No)});
    QVERIFY2(second.value(0).startsWith(QStringLiteral("发票 1002 已开过红字发票 9001。")),
             qPrintable(second.value(0)));
    QCOMPARE(w.titleqry()->rowCount(), 3);
}

void TestInvoiceStatesWindow::voidAndRedLetterByKeysFromTheRegister() {
    ShownWindow shown;
    TForm1& w = *shown.window;
    // To the register and into its list, as a user without a mouse gets there.
    w.findChild<QLineEdit*>("lcEdit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName(),
             QStringLiteral("TabSheet2"));
    QTableView* list = w.DBGridEh2()->view();
    for (int i = 0; i < 10 && QApplication::focusWidget() != list; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);

    // The older invoice, voided with a typed reason.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(w.titleqry()->value("发票号码").toString(), QStringLiteral("1001"));
    QCOMPARE(shown.runByKeys(
                 {UiScript::press(Qt::Key_Z), UiScript::typeAndEnter(QStringLiteral("重复开具"))}),
             QStringList());
    QCOMPARE(shown.stored("作废", 1).toInt(), 1);
    QCOMPARE(shown.stored("作废原因", 1).toString(), QStringLiteral("重复开具"));
    QCOMPARE(shown.stored("作废日期", 1).toDate(), QDate::currentDate());
    QCOMPARE(shown.stored("作废", 2).toInt(), 0);

    // The newer one gets a red-letter invoice under a typed number.
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(w.titleqry()->value("发票号码").toString(), QStringLiteral("1002"));
    shown.runByKeys({UiScript::press(Qt::Key_H), UiScript::typeAndEnter(QStringLiteral("9001"))});
    QSqlQuery q(w.cnn()->connection());
    QVERIFY(q.exec(QStringLiteral("select t.正数发票cid, t.小写金额, sum(d.数量), sum(d.金额), "
                                  "sum(d.税额) from title t join detail d on d.cid = t.cid "
                                  "where t.发票号码 = '9001' group by t.cid")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 2);
    QCOMPARE(q.value(1).toDouble(), -45.2);
    QCOMPARE(q.value(2).toDouble(), -4.0);
    QCOMPARE(q.value(3).toDouble(), -40.0);
    QCOMPARE(q.value(4).toDouble(), -5.2);
    QVERIFY(!q.next());
}

void TestInvoiceStatesWindow::tickingCollectedRecordsTheDate() {
    ShownWindow shown;
    TForm1& w = *shown.window;
    auto* paid = w.findChild<DbCheckBox*>("chk");
    QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(5, paid->height() / 2));
    QCOMPARE(shown.edit("skrq")->text(), QDate::currentDate().toString(Qt::ISODate));
    w.savebtnClick();
    QCOMPARE(shown.stored("收款日期", 2).toDate(), QDate::currentDate());
    QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(5, paid->height() / 2));
    QCOMPARE(shown.edit("skrq")->text(), QString());
    w.savebtnClick();
    QVERIFY(shown.stored("收款日期", 2).isNull());
}

QTEST_MAIN(TestInvoiceStatesWindow)
#include "InvoiceStatesWindowTest.moc"
