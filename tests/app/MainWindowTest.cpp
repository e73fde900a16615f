#include "../FocusKeys.h"
#include "ChineseInterface.h"
#include "Currency.h"
#include "DataGrid.h"
#include "Database.h"
#include "DbCheckBox.h"
#include "DbDatePicker.h"
#include "DbEdit.h"
#include "DefaultLayouts.h"
#include "InvoiceFieldMap.h"
#include "InvoicePrintCommands.h"
#include "InvoicePrintEntry.h"
#include "InvoicePrintSource.h"
#include "MessageRecorder.h"
#include "NotesPrompt.h"
#include "PrinterOffsets.h"
#include "ReportPreview.h"
#include "RowSet.h"
#include "SaveConflict.h"
#include "TForm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Answers the next message box that appears with `button`; remembers its text.
struct BoxAnswer {
    QString text;
    void answerNext(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, qApp, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                answerNext(button);
                return;
            }
            text = box->text();
            box->button(button)->click();
        });
    }
};

// Acts on the modal windows in the order they appear, one step each, and keeps what each one
// showed: a message box's text, an input dialog's text on opening.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    static Step type(const QString& text) {
        return [text](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            QVERIFY(d);
            d->setTextValue(text);
            d->accept();
        };
    }
    static Step cancel() {
        return [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); };
    }
    static Step answer(QMessageBox::StandardButton button) {
        return [button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            box->button(button)->click();
        };
    }

    explicit ModalScript(QList<Step> steps) : steps_(std::move(steps)) { poll(); }
    QStringList shown;
    QList<bool> defaultIsNo;

private:
    void poll() {
        // Bound to the script's life: a script given up on must not be polled after it is gone.
        QTimer::singleShot(5, &alive_, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w != last_ && w->isVisible() && !steps_.isEmpty()) {
                last_ = w;
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    shown << box->text();
                    defaultIsNo << (box->defaultButton() == box->button(QMessageBox::No));
                } else if (auto* d = qobject_cast<QInputDialog*>(w)) {
                    shown << d->textValue();
                    defaultIsNo << false;
                }
                steps_.takeFirst()(w);
            }
            if (!steps_.isEmpty())
                poll();
        });
    }
    QList<Step> steps_;
    QPointer<QWidget> last_;
    QObject alive_;
};

void fill(const QString& folder, int invoices, int linesEach) {
    Database db(folder);
    QSqlQuery q(db.connection());
    for (int cid = 1; cid <= invoices; ++cid) {
        q.prepare(QStringLiteral(
            "insert into title (cid, 发票号码, 购货单位名称, 密码7) values (?, ?, ?, ?)"));
        q.addBindValue(cid);
        q.addBindValue(QStringLiteral("%1").arg(1000 + cid));
        q.addBindValue(QStringLiteral("买方%1").arg(cid));
        q.addBindValue(QStringLiteral("旧密码"));
        QVERIFY(q.exec());
        for (int l = 0; l < linesEach; ++l) {
            q.prepare(QStringLiteral(
                "insert into detail (cid, 货物应税名称, 数量, 单价, 金额) values (?, ?, 1, 2, 2)"));
            q.addBindValue(cid);
            q.addBindValue(QStringLiteral("货物%1-%2").arg(cid).arg(l));
            QVERIFY(q.exec());
        }
    }
}

// What a poppler tool prints about a PDF.
QString popplerOutput(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The font names a PDF embeds, without the object numbers that differ from file to file.
QStringList pdfFontNames(const QString& pdf) {
    QStringList names;
    const QStringList lines = popplerOutput("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2))
        names << line.section(' ', 0, 0);
    return names;
}

// A data folder with invoices 1001.. of `linesEach` lines each and the main window on it, shown,
// active and loaded.
struct ShownWindow {
    ShownWindow(int invoices, int linesEach) {
        fill(dir.path(), invoices, linesEach);
        window = std::make_unique<TForm1>(dir.path());
        window->show();
        window->FormActivate();
        QApplication::setActiveWindow(window.get());
    }
    QTemporaryDir dir;
    std::unique_ptr<TForm1> window;
};

DbEdit* edit(TForm1& w, const char* name) {
    return w.findChild<DbEdit*>(QString::fromLatin1(name));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ChineseInterface::install(*qApp); }
    void opensOnEmptyDatabase();
    void opensOnFilledDatabaseAtNewestInvoice();
    void showsInvoiceNumberInCipherLineSeven();
    void enterMovesToNextControlOrGridColumn();
    void lineGridAddsDropsAndDeletesLinesFromTheKeyboard();
    void typingIntoACellKeepsTheEditUntilTheLineIsLeft();
    void refusedCellValueIsCorrectedInPlace();
    void enterInACellEditorMovesOneColumn_data();
    void enterInACellEditorMovesOneColumn();
    void pendingLineSurvivesAHeaderChange_data();
    void pendingLineSurvivesAHeaderChange();
    void movingAwayWritesThePendingLineAndItsTotal();
    void closeAsksToSavePendingChange_data();
    void closeAsksToSavePendingChange();
    void refreshAsksFirstAndKeepsTheInvoice_data();
    void refreshAsksFirstAndKeepsTheInvoice();
    void refusedSaveOffersRefresh();
    void printsTheSameFieldsAsTheCommandLine();
    void previewPdfMatchesTheCommandLinePdf();
    void invoiceNumberIsAskedAgainAndDuplicatesConfirmed();
    void deleteQuestionNamesTheInvoiceAndSaveReports();
    void registerTitlesFollowSortAndSearch();
    void registerColumnsFitTheirTexts();
    void gridsFillTheirWidthAndShowNamesWhole_data();
    void gridsFillTheirWidthAndShowNamesWhole();
    void partyNamesShowWholeBesideTheirDropDowns();
    void cipherLinesShowWholeOnTheSmallestScreen();
    void notesWaitForAnOpenMenu();
    void foreignDatabaseFileLeavesWindowEmptyAndFileUntouched();
    void readOnlyFolderShowsInvoicesButTakesNoEdits();
    void datesStoredByOtherProgramsShow();
};

void TestMainWindow::opensOnEmptyDatabase() {
    QTemporaryDir dir;
    TForm1 w(dir.path());
    QVERIFY(w.connectionError().isEmpty());
    w.FormActivate();
    QVERIFY(w.titleqry()->isOpen());
    QCOMPARE(w.titleqry()->rowCount(), 0);
    QVERIFY(w.detailqry()->isOpen());
    QCOMPARE(w.findChild<QTabWidget*>("PageControl1")->tabText(0), QStringLiteral("发票明细"));
    QCOMPARE(w.findChild<QTabWidget*>("PageControl1")->tabText(1), QStringLiteral("发票浏览"));
    QCOMPARE(w.findChild<QPushButton*>("exitbtn")->text(), QStringLiteral("&X 退出"));
    QVERIFY(edit(w, "jym")->isReadOnly());
    QVERIFY(!edit(w, "kpdate")->isReadOnly());
    QVERIFY(QFile::exists(dir.filePath("kolu.mdb")));
    for (const QMenu* menu : w.findChildren<QMenu*>())
        QCOMPARE(menu->font(), w.font());
}

void TestMainWindow::opensOnFilledDatabaseAtNewestInvoice() {
    QTemporaryDir dir;
    fill(dir.path(), 3, 2);
    TForm1 w(dir.path());
    w.FormActivate();
    QCOMPARE(w.titleqry()->rowCount(), 3);
    QCOMPARE(w.titleqry()->value("cid").toLongLong(), 3);
    QCOMPARE(w.detailqry()->rowCount(), 2);
    QCOMPARE(w.detailqry()->value("cid").toLongLong(), 3);
    QCOMPARE(edit(w, "ghmc")->text(), QStringLiteral("买方3"));
    w.titleqry()->moveTo(2);
    QCOMPARE(w.detailqry()->value("货物应税名称").toString(), QStringLiteral("货物1-0"));
    QVERIFY(!w.grab().isNull()); // every control paints, grid footers included
}

void TestMainWindow::showsInvoiceNumberInCipherLineSeven() {
    QTemporaryDir dir;
    fill(dir.path(), 2, 0);
    TForm1 w(dir.path());
    w.FormActivate();
    QCOMPARE(edit(w, "mm7")->text(), QStringLiteral("1002"));
    w.titleqry()->next();
    QCOMPARE(edit(w, "mm7")->text(), QStringLiteral("1001"));
    // Written into 密码7 only when the header is edited and posted.
    w.titleqry()->edit();
    w.titleqry()->post();
    QSqlQuery q(w.cnn()->connection());
    QVERIFY(q.exec("select 密码7 from title where cid=1") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1001"));
    QVERIFY(q.exec("select 密码7 from title where cid=2") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("旧密码"));
}

void TestMainWindow::enterMovesToNextControlOrGridColumn() {
    ShownWindow shown(1, 1);
    TForm1& w = *shown.window;

    QLineEdit* search = w.findChild<QLineEdit*>("lcEdit");
    search->setFocus();
    QVERIFY(w.FormKeyPress(search, Qt::Key_Return));
    QVERIFY(QApplication::focusWidget() != search);

    DataGrid* grid = w.hgrid();
    grid->view()->setFocus();
    const int last = grid->visibleColumnCount() - 1;
    grid->setSelectedColumn(last - 1);
    QVERIFY(!w.FormKeyPress(grid->view(), Qt::Key_Enter)); // the key still reaches the grid
    QCOMPARE(grid->selectedColumn(), last);
    w.FormKeyPress(grid->view(), Qt::Key_Enter);
    QCOMPARE(grid->selectedColumn(), 0);
    QCOMPARE(grid->view()->currentIndex().row(), 0);
}

void TestMainWindow::lineGridAddsDropsAndDeletesLinesFromTheKeyboard() {
    ShownWindow shown(2, 1);
    TForm1& w = *shown.window;
    RowSet* lines = w.detailqry();
    QTableView* view = w.hgrid()->view();
    view->setFocus();
    QCOMPARE(lines->rowCount(), 1);

    QTest::keyClick(view, Qt::Key_Down); // past the last line: a new line of this invoice
    QCOMPARE(lines->state(), RowSet::State::Insert);
    QCOMPARE(lines->rowCount(), 2);
    {
        // Another window taking the focus, as the goods picker opened from the line does,
        // leaves the new line for it to fill.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->state(), RowSet::State::Insert);
    }
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    view->setFocus();
    w.findChild<QLineEdit*>("lcEdit")->setFocus(); // left untouched: dropped
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->state(), RowSet::State::Browse);

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Insert);
    lines->setValue("货物应税名称", QStringLiteral("新货物"));
    lines->last(); // the new line stands before the old one; moving posts it with its cid
    QSqlQuery q(w.cnn()->connection());
    QVERIFY(q.exec("select cid from detail where 货物应税名称='新货物'") && q.next());
    QCOMPARE(q.value(0).toLongLong(), 2);
    q.finish();

    BoxAnswer answer;
    answer.answerNext(QMessageBox::Yes);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(q.exec("select count(*) from detail where cid=2") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestMainWindow::typingIntoACellKeepsTheEditUntilTheLineIsLeft() {
    ShownWindow shown(1, 2);
    TForm1& w = *shown.window;
    QTableView* view = w.hgrid()->view();
    w.findChild<QLineEdit*>("lcEdit")->setFocus();
    view->setFocus(); // entering the grid writes the header and re-reads the lines
    const QModelIndex quantity = view->model()->index(0, 3);
    view->setCurrentIndex(quantity);
    view->edit(quantity);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != view);
    QTest::keyClicks(editor, "3");
    QTest::keyClick(editor, Qt::Key_Return); // back to the view: not a new entering
    QCOMPARE(w.detailqry()->state(), RowSet::State::Edit);
    QCOMPARE(w.detailqry()->value("数量").toDouble(), 3.0);
    QCOMPARE(w.detailqry()->value("金额").value<Currency>(), Currency::fromFen(600));
    w.detailqry()->next(); // leaving the line writes it; the totals follow
    QCOMPARE(w.findChild<DbEdit*>("xxje")->text(), QStringLiteral("8.00"));
}

void TestMainWindow::closeAsksToSavePendingChange_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("editHeader");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("figures");
    QTest::newRow("Yes saves header and line") << true << true << "新备注"
                                               << "6.00";
    QTest::newRow("Yes with only the line edited") << true << false << QString() << "6.00";
    QTest::newRow("No writes nothing") << false << true << QString() << QString();
}

// The header reaching the database carries the totals of the lines that reach it.
void TestMainWindow::closeAsksToSavePendingChange() {
    QFETCH(bool, yes);
    QFETCH(bool, editHeader);
    QFETCH(QString, stored);
    QFETCH(QString, figures);
    QTemporaryDir dir;
    fill(dir.path(), 1, 1);
    {
        TForm1 w(dir.path());
        w.show();
        QTest::qWait(10); // the queued show handler runs
        w.FormActivate();
        if (editHeader)
            w.titleqry()->setValue("备注1", QStringLiteral("新备注"));
        w.detailqry()->setValue("规格型号", QStringLiteral("新规格"));
        w.detailqry()->setValue("数量", 3.0); // 金额 2.00 -> 6.00
        BoxAnswer answer;
        answer.answerNext(yes ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(w.close());
        QCOMPARE(answer.text, QStringLiteral("您修改了这笔记录,要保存吗?"));
    }
    Database db(dir.path());
    QSqlQuery q(db.connection());
    QVERIFY(q.exec("select 备注1, 小写金额, 大写金额 from title") && q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QCOMPARE(q.value(1).isNull() ? QString()
                                 : Currency::fromDouble(q.value(1).toDouble()).toFixed2(),
             figures);
    QCOMPARE(q.value(2).toString(), yes ? QStringLiteral("陆圆整") : QString());
    QVERIFY(q.exec("select 规格型号 from detail") && q.next());
    QCOMPARE(q.value(0).toString(), yes ? QStringLiteral("新规格") : QString());
}

void TestMainWindow::refreshAsksFirstAndKeepsTheInvoice_data() {
    QTest::addColumn<int>("answer"); // to "您修改了这笔记录,要保存吗?"; 0: nothing typed
    QTest::addColumn<QString>("remark");
    QTest::newRow("nothing typed") << 0 << QString();
    QTest::newRow("Yes saves the typing first") << int(QMessageBox::Yes) << "我的备注";
    QTest::newRow("No drops the typing") << int(QMessageBox::No) << QString();
    QTest::newRow("Cancel refreshes nothing") << int(QMessageBox::Cancel) << "我的备注";
}

// 刷新 (F5) reads the lists again and shows what another program saved, on the same invoice;
// typing not yet saved is asked about first.
void TestMainWindow::refreshAsksFirstAndKeepsTheInvoice() {
    QFETCH(int, answer);
    QFETCH(QString, remark);
    ShownWindow shown(3, 1);
    TForm1& w = *shown.window;
    w.titleqry()->moveTo(1); // invoice 1002; the newest comes first
    {
        Database other(shown.dir.path());
        QSqlQuery q(other.connection());
        QVERIFY(q.exec("update title set 购货单位名称='别处改的' where cid=2"));
        QVERIFY(q.exec("insert into title (cid, 发票号码) values (4, '1004')"));
    }
    if (answer != 0)
        w.titleqry()->setValue("备注1", QStringLiteral("我的备注"));
    ModalScript script(answer == 0 ? QList<ModalScript::Step>{}
                                   : QList<ModalScript::Step>{
                                         ModalScript::answer(QMessageBox::StandardButton(answer))});
    QAction* item = w.findChild<QAction*>("RefreshItem");
    QCOMPARE(item->text(), QStringLiteral("刷新"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F5));
    w.findChild<QLineEdit*>("lcEdit")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(script.shown, answer == 0 ? QStringList() : QStringList{"您修改了这笔记录,要保存吗?"});
    const bool refreshed = answer != QMessageBox::Cancel;
    QCOMPARE(w.titleqry()->rowCount(), refreshed ? 4 : 3);
    QCOMPARE(w.titleqry()->value("cid").toLongLong(), 2);
    QCOMPARE(edit(w, "ghmc")->text(),
             refreshed ? QStringLiteral("别处改的") : QStringLiteral("买方2"));
    QCOMPARE(w.titleqry()->isEditing(), answer == QMessageBox::Cancel);
    QCOMPARE(w.titleqry()->value("备注1").toString(), remark);
    QCOMPARE(w.detailqry()->value("货物应税名称").toString(), QStringLiteral("货物2-0"));
}

// A save refused because another desk changed the invoice first offers to refresh; 刷新 shows
// the other desk's header on the same invoice.
void TestMainWindow::refusedSaveOffersRefresh() {
    ShownWindow shown(3, 1);
    TForm1& w = *shown.window;
    w.titleqry()->moveTo(1);
    w.titleqry()->setValue("购货单位名称", QStringLiteral("我改的"));
    {
        Database other(shown.dir.path());
        QSqlQuery q(other.connection());
        QVERIFY(q.exec("update title set 购货单位名称='别处改的' where cid=2"));
    }
    MessageRecorder boxes(SaveConflict::RefreshButton);
    w.savebtnClick();
    QCOMPARE(boxes.messages().size(), 1);
    QVERIFY2(boxes.texts().first().contains("此记录已被其他用户修改（购货单位名称）"),
             qPrintable(boxes.texts().first()));
    QCOMPARE(w.titleqry()->state(), RowSet::State::Browse);
    QCOMPARE(w.titleqry()->value("cid").toLongLong(), 2);
    QCOMPARE(edit(w, "ghmc")->text(), QStringLiteral("别处改的"));
    QVERIFY(w.statusBar()->currentMessage().startsWith(QStringLiteral("发票没有保存，已刷新")));
}

// The line is written as the other invoice becomes current; its own invoice's total follows it.
void TestMainWindow::movingAwayWritesThePendingLineAndItsTotal() {
    ShownWindow shown(2, 1);
    TForm1& w = *shown.window;
    w.detailqry()->setValue("数量", 3.0); // invoice 1002: 金额 2.00 -> 6.00
    w.titleqry()->next();
    QSqlQuery q(w.cnn()->connection());
    QVERIFY(q.exec("select 小写金额, 大写金额 from title where cid=2") && q.next());
    QCOMPARE(Currency::fromDouble(q.value(0).toDouble()).toFixed2(), QStringLiteral("6.00"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("陆圆整"));
    QVERIFY(q.exec("select 小写金额 from title where cid=1") && q.next());
    QVERIFY(q.value(0).isNull()); // the invoice now current is untouched
}

void TestMainWindow::enterInACellEditorMovesOneColumn_data() {
    QTest::addColumn<int>("from"); // visible columns; 其它4 is hidden
    QTest::addColumn<int>("to");
    QTest::newRow("名称 to 规格型号") << 0 << 1;
    QTest::newRow("数量 to 单价") << 3 << 4;
    QTest::newRow("单价 to 金额") << 4 << 5;
    QTest::newRow("税额 wraps to 名称") << 7 << 0;
}

void TestMainWindow::enterInACellEditorMovesOneColumn() {
    QFETCH(int, from);
    QFETCH(int, to);
    ShownWindow shown(1, 1);
    TForm1& w = *shown.window;
    DataGrid* grid = w.hgrid();
    grid->view()->setFocus();
    grid->setSelectedColumn(from);
    grid->view()->edit(grid->view()->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid->view());
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(grid->selectedColumn(), to);
    QCOMPARE(grid->view()->currentIndex().row(), 0);
    QCOMPARE(w.detailqry()->state(), RowSet::State::Edit); // the typed value is in the line
}

void TestMainWindow::pendingLineSurvivesAHeaderChange_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("typing a remark") << "备注";
    QTest::newRow("ticking 含税单价") << "含税单价";
}

// A header change re-reads the lines; a line typed but not yet posted is written first.
void TestMainWindow::pendingLineSurvivesAHeaderChange() {
    QFETCH(QString, change);
    ShownWindow shown(1, 1);
    TForm1& w = *shown.window;
    w.detailqry()->setValue("规格型号", QStringLiteral("新规格"));
    if (change == u"备注") {
        DbEdit* remark = edit(w, "bz1");
        remark->setFocus();
        QTest::keyClicks(remark, "AB12");
        w.findChild<QLineEdit*>("lcEdit")->setFocus(); // leaving the box writes it
        QCOMPARE(w.titleqry()->value("备注1").toString(), QStringLiteral("AB12"));
    } else {
        w.findChild<DbCheckBox*>("hsdj")->click();
        QVERIFY(w.titleqry()->value("含税单价").toBool());
    }
    QCOMPARE(w.detailqry()->value("规格型号").toString(), QStringLiteral("新规格"));
    QSqlQuery q(w.cnn()->connection());
    QVERIFY(q.exec("select 规格型号 from detail") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("新规格"));
}

// The window and `fapiao print` give the same field texts for an invoice: cipher line 7 shows
// the number, the totals are those of the lines.
void TestMainWindow::printsTheSameFieldsAsTheCommandLine() {
    QTemporaryDir dir;
    fill(dir.path(), 2, 3);
    {
        Database db(dir.path());
        QSqlQuery q(db.connection());
        QVERIFY(q.exec("update title set 密码1='<>*/+-', 销货单位名称='卖方', 收款人='王五', "
                       "中文日期='2008年09月05日', 小写金额=6, 大写金额='陆圆整', "
                       "是否打印格式=1 where cid=1"));
        QVERIFY(q.exec("update detail set 税率=17, 税额=0.34, 规格型号='面粉' where cid=1"));
        QVERIFY(q.exec("insert into fpdz (fpdz) values ('/tmp/背景.jpg')"));
    }
    TForm1 w(dir.path());
    w.FormActivate();
    w.titleqry()->last();                                      // cid 1
    QCOMPARE(edit(w, "xxje")->text(), QStringLiteral("7.02")); // shown: the lines' total
    const InvoiceFieldValues window = InvoiceFieldMap::build(w.currentPrintInput());
    const InvoiceFieldValues commandLine =
        InvoiceFieldMap::build(InvoicePrintSource::fromDatabase(w.cnn()->connection(), 1));
    QCOMPARE(commandLine.fields.size(), InvoiceFieldMap::FieldCount);
    for (int i = 0; i < window.fields.size(); ++i)
        QCOMPARE(commandLine.fields[i].name + '=' + commandLine.fields[i].text,
                 window.fields[i].name + '=' + window.fields[i].text);
    QCOMPARE(commandLine.picture, window.picture);
    const auto text = [&](const char* name) {
        for (const FieldText& f : commandLine.fields)
            if (f.name == QLatin1String(name))
                return f.text;
        return QString();
    };
    QCOMPARE(text("m7"), QStringLiteral("1001"));
    QCOMPARE(text("XXJE"), QStringLiteral("7.02"));
    QCOMPARE(text("G3"), QStringLiteral("面粉"));
}

// A PDF exported from the window's preview holds the same texts in the same fonts as the one
// `fapiao print` writes, Chinese goods names included.
void TestMainWindow::previewPdfMatchesTheCommandLinePdf() {
    QTemporaryDir dir;
    fill(dir.path(), 1, 2);
    {
        Database db(dir.path());
        QVERIFY(QSqlQuery(db.connection()).exec("update detail set 货物应税名称='面粉'"));
    }
    DefaultLayouts::ensure(dir.path());
    TForm1 w(dir.path());
    w.FormActivate();
    std::optional<ReportLayout> previewed;
    w.printCommands()->setPreviewOpener(
        [&](QWidget*, const ReportLayout& filled) { previewed = filled; });
    w.printCommands()->print(PrintLayout::A4_108);
    QVERIFY(previewed);
    const QString fromWindow = dir.filePath("window.pdf");
    const QString fromCommand = dir.filePath("command.pdf");
    ReportPreview(*previewed, PrinterOffsets()).exportPdf(fromWindow);
    InvoicePrintEntry::printToPdf(PrintLayout::A4_108,
                                  InvoicePrintSource::fromDatabase(w.cnn()->connection(), 1),
                                  dir.path(), fromCommand);
    const QString text = popplerOutput("pdftotext", {"-layout", fromCommand, "-"});
    QVERIFY(text.contains(QStringLiteral("面粉")));
    QCOMPARE(popplerOutput("pdftotext", {"-layout", fromWindow, "-"}), text);
    QVERIFY(!pdfFontNames(fromCommand).isEmpty());
    QCOMPARE(pdfFontNames(fromWindow), pdfFontNames(fromCommand));
}

void TestMainWindow::invoiceNumberIsAskedAgainAndDuplicatesConfirmed() {
    ShownWindow shown(1, 0);
    TForm1& w = *shown.window;
    const auto count = [&](const char* number) {
        QSqlQuery q(w.cnn()->connection());
        q.prepare("select count(*) from title where 发票号码=?");
        q.addBindValue(QString::fromLatin1(number));
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    };
    using S = ModalScript;
    {
        S script({S::type("12a"), S::answer(QMessageBox::Ok), S::type("1001"),
                  S::answer(QMessageBox::No), S::cancel()});
        w.addbtnClick();
        QCOMPARE(script.shown.size(), 5);
        QCOMPARE(script.shown[2], QStringLiteral("12a")); // asked again, the text kept
        QCOMPARE(script.shown[3], QStringLiteral("发票号码 1001 已存在，是否继续？"));
        QVERIFY(script.defaultIsNo[3]);
        QCOMPARE(script.shown[4], QStringLiteral("1001"));
    }
    QCOMPARE(count("1001"), 1);
    {
        S script({S::type("1001"), S::answer(QMessageBox::Yes)});
        w.addbtnClick();
    }
    QCOMPARE(count("1001"), 2);

    // Correcting the number of the new invoice: its own number is no duplicate.
    {
        S script({S::type("2002")});
        w.fpnobtnClick();
        QCOMPARE(script.shown, QStringList{QStringLiteral("1001")});
    }
    QCOMPARE(count("2002"), 1);
    QCOMPARE(edit(w, "fpno1")->text(), QStringLiteral("2002"));
    QCOMPARE(edit(w, "mm7")->text(), QStringLiteral("2002"));
    QVERIFY(edit(w, "fpno1")->isReadOnly());
}

void TestMainWindow::deleteQuestionNamesTheInvoiceAndSaveReports() {
    ShownWindow shown(1, 1);
    TForm1& w = *shown.window;
    w.titleqry()->setValue("备注1", QStringLiteral("改"));
    w.savebtnClick();
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("发票 1001 已保存。"));
    QCOMPARE(w.titleqry()->state(), RowSet::State::Browse);
    using S = ModalScript;
    S script({S::answer(QMessageBox::No)});
    w.delbtnClick();
    QCOMPARE(script.shown,
             QStringList{QStringLiteral("您是否真的要删除发票 1001（买方1）及其全部明细吗?")});
    QCOMPARE(w.titleqry()->rowCount(), 1);
}

void TestMainWindow::registerTitlesFollowSortAndSearch() {
    ShownWindow shown(3, 0);
    TForm1& w = *shown.window;
    DataGrid* list = w.DBGridEh2();
    QHeaderView* titles = list->view()->horizontalHeader();
    const auto clickTitle = [&](int section) {
        const QPoint at(titles->sectionViewportPosition(section) + 5, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    };
    clickTitle(1); // 发票号码: ascending
    QCOMPARE(w.titleqry()->value(0, "发票号码").toString(), QStringLiteral("1001"));
    QCOMPARE(titles->sortIndicatorSection(), 1);
    clickTitle(0); // 位数 does not sort, and its title shows no marker
    QVERIFY(titles->isSortIndicatorShown());
    QCOMPARE(titles->sortIndicatorSection(), 1);
    QCOMPARE(list->sortMarker("发票号码"), std::optional(Qt::AscendingOrder));

    QLineEdit* search = w.findChild<QLineEdit*>("lcEdit");
    search->setText(QStringLiteral("买方"));
    QTRY_VERIFY(!titles->isSortIndicatorShown()); // the matches come newest first, unsorted
    QCOMPARE(w.titleqry()->value(0, "发票号码").toString(), QStringLiteral("1003"));

    search->setText(QStringLiteral("买方2"));
    QTRY_COMPARE(w.titleqry()->rowCount(), 1);
    {
        ModalScript script({ModalScript::type("5555")});
        w.addbtnClick(); // not a match: the whole list comes back, and the box empties
    }
    QCOMPARE(w.titleqry()->rowCount(), 4);
    QCOMPARE(search->text(), QString());
}

void TestMainWindow::registerColumnsFitTheirTexts() {
    ShownWindow shown(12, 0);
    TForm1& w = *shown.window;
    QTableView* view = w.DBGridEh2()->view();
    const QFontMetrics titleFont(view->horizontalHeader()->font());
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(view->columnWidth(c) > titleFont.horizontalAdvance(title), qPrintable(title));
    }
    QVERIFY(view->columnWidth(0) > view->fontMetrics().horizontalAdvance(QStringLiteral("108位")));
    QHeaderView* strip = view->verticalHeader();
    QVERIFY(strip->width() > strip->fontMetrics().horizontalAdvance(QStringLiteral("12")));
}

namespace {

// The grid's last shown column ends at its right edge, with no scroll bar to reach it.
bool fillsItsWidth(DataGrid* grid) {
    QTableView* view = grid->view();
    int last = view->model()->columnCount() - 1;
    while (view->isColumnHidden(last))
        --last;
    return view->columnViewportPosition(last) + view->columnWidth(last) ==
               view->viewport()->width() &&
           !view->horizontalScrollBar()->isVisible();
}

// Whether a column shows the text of the row on screen uncut.
bool showsWhole(DataGrid* grid, const QString& field, const QString& text) {
    QTableView* view = grid->view();
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].field == field)
            return view->columnWidth(c) > view->fontMetrics().horizontalAdvance(text);
    return false;
}

void clickTab(TForm1& w, int index) {
    QTabBar* tabs = w.findChild<QTabWidget*>("PageControl1")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

} // namespace

void TestMainWindow::gridsFillTheirWidthAndShowNamesWhole_data() {
    QTest::addColumn<QSize>("screen");
    // Whether the long goods name and the 含税单价 column fit beside the others: where they do
    // not, the name is cut rather than push the amounts off screen.
    QTest::addColumn<bool>("roomy");
    QTest::newRow("1024×768") << QSize(1024, 768) << false;
    QTest::newRow("1440×900") << QSize(1440, 900) << true;
}

void TestMainWindow::gridsFillTheirWidthAndShowNamesWhole() {
    QFETCH(QSize, screen);
    QFETCH(bool, roomy);
    const QString buyer =
        QStringLiteral("广州市天河区珠江新城国际贸易进出口集团股份有限公司华南分公司");
    const QString goods =
        QStringLiteral("工业机器人控制系统软件（含安装调试、操作培训及一年免费维护服务）");
    QTemporaryDir dir;
    fill(dir.path(), 3, 2);
    {
        Database db(dir.path());
        QSqlQuery q(db.connection());
        QVERIFY(
            q.exec(QStringLiteral("update title set 购货单位名称='%1' where cid=2").arg(buyer)));
        QVERIFY(
            q.exec(QStringLiteral("update detail set 货物应税名称='%1' where cid=3").arg(goods)));
    }
    TForm1 w(dir.path());
    w.resize(screen);
    w.show();
    w.FormActivate();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    DataGrid* lines = w.hgrid();
    QTRY_VERIFY(fillsItsWidth(lines));
    QCOMPARE(showsWhole(lines, "货物应税名称", goods), roomy);

    // 含税单价 shows; where all columns do not fit whole, the name column yields part of its
    // title rather than push 税额 off screen.
    QTest::mouseClick(w.findChild<QCheckBox*>("hsdj"), Qt::LeftButton);
    QVERIFY(lines->isColumnVisible("其它4"));
    QTRY_VERIFY(fillsItsWidth(lines));

    // A column the clerk narrows keeps its width; the name column takes the room.
    QHeaderView* titles = lines->view()->horizontalHeader();
    const int spec = 1;
    const int before = titles->sectionSize(spec);
    const QPoint edge(titles->sectionViewportPosition(spec) + before - 1, titles->height() / 2);
    QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(titles->viewport(), edge - QPoint(40, 0));
    QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, edge - QPoint(40, 0));
    QTRY_COMPARE(titles->sectionSize(spec), before - 40);
    QTRY_VERIFY(fillsItsWidth(lines));

    clickTab(w, 1);
    QTRY_VERIFY(showsWhole(w.DBGridEh2(), "购货单位名称", buyer));
    QTRY_VERIFY(fillsItsWidth(w.DBGridEh3()));
    QCOMPARE(showsWhole(w.DBGridEh3(), "货物应税名称", goods), roomy);
}

namespace {

// Whether a name edit shows `name` whole on its one line.
bool showsWhole(QWidget* edit, const QString& name) {
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->toPlainText() == name &&
               rich->document()->idealWidth() <= rich->viewport()->width();
    auto* line = qobject_cast<QLineEdit*>(edit);
    const int frame = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return line->text() == name &&
           line->width() - 2 * frame - 4 >= line->fontMetrics().horizontalAdvance(name);
}

} // namespace

// On a 1024-pixel screen a party's name shows whole: its drop-down is a button at the name's
// right end, the name takes what that button and the window's button leave of a row as wide as
// the lines under it, and the list opens right-aligned to the button with every name whole. A
// click on an entry and Enter on one both fill the party in.
void TestMainWindow::partyNamesShowWholeBesideTheirDropDowns() {
    const QString name =
        QStringLiteral("北京市海淀区中关村高新技术产业开发区科技创新服务有限责任公司");
    const QString other =
        QStringLiteral("上海浦东新区陆家嘴金融贸易区国际航运物流服务集团有限公司第二分公司");
    QTemporaryDir dir;
    fill(dir.path(), 1, 0);
    {
        Database db(dir.path());
        QSqlQuery q(db.connection());
        for (const QString table : {"购货单位", "销货单位"})
            QVERIFY(q.exec(QStringLiteral("insert into %1 (单位名称) values ('%2'), ('%3')")
                               .arg(table, other, name)));
    }
    TForm1 w(dir.path());
    w.resize(1024, 768);
    w.show();
    w.FormActivate();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto rightEdge = [&](QWidget* c) { return c->mapTo(&w, QPoint(c->width(), 0)).x(); };
    for (const auto& [shown, list, button, below, column] :
         {std::tuple("ghmc", "DBLookupComboBox1", "SpeedButton1", "ghsbh", "购货单位名称"),
          std::tuple("xhmc", "DBLookupComboBox2", "SpeedButton2", "xhsbh", "销货单位名称")}) {
        auto* edit = w.findChild<QWidget*>(QString::fromLatin1(shown));
        auto* dropDown = w.findChild<QComboBox*>(QString::fromLatin1(list));
        QAbstractItemView* entries = dropDown->view();
        QTest::mouseClick(dropDown, Qt::LeftButton);
        QTRY_VERIFY(entries->isVisible());
        QCOMPARE(entries->window()->geometry().right(),
                 dropDown->mapToGlobal(QPoint(dropDown->width() - 1, 0)).x());
        for (int row = 0; row < 2; ++row) {
            const QModelIndex entry = entries->model()->index(row, 0);
            QVERIFY(entries->visualRect(entry).width() >
                    entries->fontMetrics().horizontalAdvance(entry.data().toString()));
        }
        const QPoint first = entries->visualRect(entries->model()->index(0, 0)).center();
        QTest::mouseMove(entries->viewport(), first);
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, first);
        QTRY_COMPARE(w.titleqry()->value(QString::fromUtf8(column)).toString(), name);
        QVERIFY2(showsWhole(edit, name), shown);
        QCOMPARE(dropDown->geometry().left(), edit->geometry().right() + 1);
        QCOMPARE(rightEdge(w.findChild<QWidget*>(QString::fromLatin1(button))),
                 rightEdge(w.findChild<QWidget*>(QString::fromLatin1(below))));

        dropDown->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dropDown, Qt::Key_F4);
        QTRY_VERIFY(entries->isVisible());
        QTest::keyClick(entries, Qt::Key_Down);
        QTest::keyClick(entries, Qt::Key_Return);
        QTRY_COMPARE(w.titleqry()->value(QString::fromUtf8(column)).toString(), other);
    }
}

void TestMainWindow::foreignDatabaseFileLeavesWindowEmptyAndFileUntouched() {
    QTemporaryDir dir;
    const QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(200, 'x');
    {
        QFile f(dir.filePath("kolu.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    TForm1 w(dir.path());
    QVERIFY(w.connectionError().contains("kolu.mdb"));
    w.FormActivate(); // nothing to open, and no error box at every activation
    QVERIFY(!w.titleqry()->isOpen());
    QFile f(dir.filePath("kolu.mdb"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), jet);
}

// Takes away the right to write `folder` and its database for as long as it lives: by mode
// bits, or, when the tests run as root (whom mode bits do not stop), by acting as "nobody".
class WithoutWriteAccess {
public:
    explicit WithoutWriteAccess(const QString& folder) : folder_(folder) {
        const QByteArray dir = QFile::encodeName(folder);
        const QByteArray file = QFile::encodeName(folder + QStringLiteral("/kolu.mdb"));
        if (geteuid() != 0) {
            ok_ = ::chmod(file, 0444) == 0 && ::chmod(dir, 0555) == 0;
            return;
        }
        const passwd* nobody = getpwnam("nobody");
        ok_ = nobody && ::chmod(dir, 0755) == 0 && ::chmod(file, 0644) == 0 &&
              setresgid(nobody->pw_gid, nobody->pw_gid, 0) == 0 &&
              setresuid(nobody->pw_uid, nobody->pw_uid, 0) == 0;
        dropped_ = ok_;
    }
    ~WithoutWriteAccess() {
        if (dropped_) {
            [[maybe_unused]] const int u = setresuid(0, 0, 0);
            [[maybe_unused]] const int g = setresgid(0, 0, 0);
        }
        ::chmod(QFile::encodeName(folder_), 0700);
        ::chmod(QFile::encodeName(folder_ + QStringLiteral("/kolu.mdb")), 0600);
    }
    bool ok() const { return ok_; }

private:
    QString folder_;
    bool ok_ = false;
    bool dropped_ = false;
};

void TestMainWindow::readOnlyFolderShowsInvoicesButTakesNoEdits() {
    QTemporaryDir dir;
    fill(dir.path(), 2, 1);
    QFile db(dir.filePath("kolu.mdb"));
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();
    {
        WithoutWriteAccess noWriting(dir.path());
        if (!noWriting.ok())
            QSKIP("the folder cannot be made unwritable here");
        TForm1 w(dir.path());
        QVERIFY2(w.connectionError().isEmpty(), qPrintable(w.connectionError()));
        w.FormActivate();
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("（只读）")));
        QCOMPARE(w.titleqry()->rowCount(), 2);
        QCOMPARE(edit(w, "ghmc")->text(), QStringLiteral("买方2"));
        for (const char* name : {"kpdate", "ghmc", "fpno1"})
            QVERIFY2(edit(w, name)->isReadOnly(), name);
        for (const char* name : {"addbtn", "copybtn", "savebtn", "delbtn", "fpnobtn"})
            QVERIFY2(!w.findChild<QPushButton*>(name)->isEnabled(), name);
        QVERIFY(!w.findChild<DbCheckBox*>("chk")->isEnabled());
        QVERIFY(w.findChild<DataGrid*>("hgrid")->isReadOnly());
        w.titleqry()->moveTo(1); // a change of invoice must not unlock the lines
        QVERIFY(w.findChild<DataGrid*>("hgrid")->isReadOnly());
        QVERIFY(w.findChild<QPushButton*>("prnbtn")->isEnabled());
        QVERIFY(w.findChild<QLineEdit*>("lcEdit")->isEnabled());
        QVERIFY(!w.grab().isNull());
    }
    QVERIFY(db.open(QIODevice::ReadOnly));
    QCOMPARE(db.readAll(), before);
}

// A quantity the line grid refuses stays in its editor on that cell; the corrected one is
// stored and the amount recomputed. Tab from the last cell starts a new line in the name
// column, which offers the names typed lately; F4 there opens the goods picker.
void TestMainWindow::refusedCellValueIsCorrectedInPlace() {
    ShownWindow shown(1, 1);
    TForm1& w = *shown.window;
    QTableView* view = w.hgrid()->view();
    view->setFocus();
    const auto cell = [&](int row, int column) { return view->model()->index(row, column); };
    const int quantity = 3, tax = 8;
    view->setCurrentIndex(cell(0, quantity));
    MessageRecorder boxes;
    typeText("abc");
    press(Qt::Key_Tab);
    QCOMPARE(boxes.texts(), QStringList{"“abc”不是有效的数值"});
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), "abc");
    QCOMPARE(view->currentIndex(), cell(0, quantity));
    press(Qt::Key_A, Qt::ControlModifier);
    typeText("5");
    press(Qt::Key_Tab);
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(w.detailqry()->value("数量").toDouble(), 5.0);
    QCOMPARE(w.detailqry()->value("金额").value<Currency>().toPlainString(), "10");

    view->setCurrentIndex(cell(0, tax));
    press(Qt::Key_Tab);
    QCOMPARE(w.detailqry()->rowCount(), 2);
    QCOMPARE(view->currentIndex(), cell(1, 0));
    QSqlQuery q(w.cnn()->connection());
    QVERIFY(q.exec("select 数量 from detail where cid=1 order by id") && q.next());
    QCOMPARE(q.value(0).toDouble(), 5.0);

    typeText("螺丝");
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    view->setCurrentIndex(cell(2, 0));
    typeText("螺");
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && editor->completer());
    QCOMPARE(editor->completer()->completionCount(), 1);
    QCOMPARE(editor->completer()->currentCompletion(), "螺丝");
    press(Qt::Key_Escape);

    QSignalSpy picker(w.hgrid(), &DataGrid::ellipsisClicked);
    press(Qt::Key_F4);
    QCOMPARE(picker.size(), 1);
}

// Dates another program wrote into 开票日期, with 中文日期 left empty: the editor shows each
// (greyed where 中文日期 is empty, the picker on it), the register lists it, a value that is no
// date shows as it is; a save of the invoice leaves the stored value as it was.
void TestMainWindow::datesStoredByOtherProgramsShow() {
    QTemporaryDir dir;
    fill(dir.path(), 3, 0);
    {
        Database db(dir.path());
        QSqlQuery q(db.connection());
        for (const char* sql : {"update title set 开票日期 = '2026/12/13 10:30' where cid = 3",
                                "update title set 开票日期 = julianday('2026-12-14') where cid = 2",
                                "update title set 开票日期 = 'not a date' where cid = 1"})
            QVERIFY2(q.exec(QString::fromUtf8(sql)), sql);
    }
    TForm1 w(dir.path());
    w.show();
    w.FormActivate();
    const struct {
        const char* hint;
        QDate picked;
        const char* listed;
    } rows[] = {{"2026年12月13日", QDate(2026, 12, 13), "2026-12-13"},
                {"2026年12月14日", QDate(2026, 12, 14), "2026-12-14"},
                {"not a date", QDate::currentDate(), "not a date"}};
    QTableView* list = w.DBGridEh2()->view();
    int dateColumn = 0;
    while (list->model()->headerData(dateColumn, Qt::Horizontal) != QStringLiteral("开票日期"))
        ++dateColumn;
    auto* kp = w.findChild<DbDatePicker*>(QStringLiteral("kp"));
    for (int row = 0; row < 3; ++row) {
        w.titleqry()->moveTo(row);
        QCOMPARE(edit(w, "kpdate")->text(), QString());
        QCOMPARE(edit(w, "kpdate")->placeholderText(), QString::fromUtf8(rows[row].hint));
        QCOMPARE(kp->date(), rows[row].picked);
        QCOMPARE(list->model()->index(row, dateColumn).data().toString(),
                 QString::fromUtf8(rows[row].listed));
    }

    w.titleqry()->moveTo(0);
    QApplication::setActiveWindow(&w);
    edit(w, "bz1")->setFocus();
    QTest::keyClicks(edit(w, "bz1"), QStringLiteral("AB"));
    w.findChild<QPushButton*>(QStringLiteral("savebtn"))->click();
    QSqlQuery stored(w.cnn()->connection());
    QVERIFY(stored.exec(QStringLiteral("select 开票日期, 备注1 from title where cid = 3")));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QStringLiteral("2026/12/13 10:30"));
    QCOMPARE(stored.value(1).toString(), QStringLiteral("AB"));
}

// A line of the 108-character cipher area (27 characters) shows whole at 1024 pixels, in a
// smaller type than on a wider screen.
void TestMainWindow::cipherLinesShowWholeOnTheSmallestScreen() {
    const QString line = QStringLiteral("0123456789+-*/<>0123456789+");
    QTemporaryDir dir;
    fill(dir.path(), 1, 0);
    {
        Database db(dir.path());
        QSqlQuery q(db.connection());
        QVERIFY(q.exec(QStringLiteral("update title set 密码1='%1'").arg(line)));
    }
    TForm1 w(dir.path());
    w.resize(1440, 900);
    w.show();
    w.FormActivate();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* edit = w.findChild<QLineEdit*>("mm1");
    QTRY_VERIFY(showsWhole(edit, line));
    const int roomySize = edit->font().pixelSize();
    w.resize(1024, 768);
    QTRY_VERIFY(showsWhole(edit, line));
    QVERIFY(edit->font().pixelSize() < roomySize);
}

// The start-up notes do not open over a menu the clerk is choosing from (they would close it
// under the click); they open on the first tick after it closed.
void TestMainWindow::notesWaitForAnOpenMenu() {
    ShownWindow shown(1, 0);
    TForm1& w = *shown.window;
    w.userqry()->open(); // as the login leaves it: the user A, whose notes are on
    auto* notes = new QDialog(&w);
    w.setWindow(QStringLiteral("TtsForm"), notes);
    int notesShown = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == notes) {
            ++notesShown;
            notes->reject();
        }
    });
    watch.start(5);
    QMenu menu;
    menu.addAction(QStringLiteral("作废"));
    menu.popup(w.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
    for (int tick = 0; tick < NotesPrompt::ticksBeforeNotes + 2; ++tick)
        w.Timer1Timer();
    QCOMPARE(notesShown, 0);
    QVERIFY(menu.isVisible());
    menu.close();
    w.Timer1Timer();
    QCOMPARE(notesShown, 1);
}

QTEST_MAIN(TestMainWindow)
#include "MainWindowTest.moc"
