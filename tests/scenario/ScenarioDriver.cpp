/*
 * Drives the real program windows with QTest key and mouse events, on a data folder below a
 * temporary directory. A 10 ms timer keeps looking for the active modal window and runs the next
 * queued step on it, so every action that may open a modal window is queued with whenModal() first
 * and followed by modalsDone(). Steps, checks and unexpected windows all append to one failure
 * list; modalsDone() reports only the failures added since its previous call. Results are read
 * back through a separate read-only database connection, or by running the program executable and
 * pdftotext.
 */
#include "ScenarioDriver.h"

#include "BackupActions.h"
#include "DataGrid.h"
#include "Database.h"
#include "ProgramWindows.h"
#include "RowSet.h"
#include "TForm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// When the step that acted on a modal window ended (milliseconds since the epoch).
const char* const StepEnded = "scenarioStepEnded";

// Local coordinates of the centre, which is the form the QTest mouse and wheel calls take.
QPoint centreOf(const QWidget* w) {
    return w->rect().center();
}

} // namespace

// Polling starts here and re-arms itself for the driver's whole life, so modal windows are seen
// even before start().
ScenarioDriver::ScenarioDriver() : pollContext_(std::make_unique<QObject>()) {
    poll();
}

// Deleting the context first cancels the pending single-shot timer, so poll() cannot run on a
// half-destroyed driver. Hiding is capped at ten rounds because hiding one modal window can bring
// up another.
ScenarioDriver::~ScenarioDriver() {
    pollContext_.reset();
    // Windows still open at the end (a failed step) must not block the teardown.
    for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
        QApplication::activeModalWidget()->hide();
    main_.reset();
}

// Only builds the path; nothing here creates the folder.
QString ScenarioDriver::folder() const {
    return QDir(root_.path()).filePath(QStringLiteral("数据"));
}

// The login step takes the driver as its second argument, so it is wrapped to call it with this
// driver.
bool ScenarioDriver::startAndLogIn(const QString& user, const QString& password) {
    const Step login = logIn(user, password);
    return start([this, login](QWidget* w) { login(w, *this); });
}

// A second start while the main window exists is refused. The login step is queued before show(),
// because the login window blocks whatever opens it.
bool ScenarioDriver::start(const std::function<void(QWidget* login)>& atLogin) {
    if (main_) {
        fail(QStringLiteral("the program runs already"));
        return false;
    }
    ProgramWindows::prepareDataFolder(folder());
    main_ = std::make_unique<TForm1>(folder());
    ProgramWindows::create(*main_);
    main_->backupActions()->setOfferAtClose(false);
    whenModal(on("TloginForm", [atLogin](QWidget* login, ScenarioDriver&) { atLogin(login); }));
    main_->resize(1024, 740);
    main_->show();
    QApplication::setActiveWindow(main_.get());
    // Returns false if the login step did not run or failed; only then is the title query expected
    // to open, within 5 s.
    if (!modalsDone())
        return false;
    // The lists load when the login returns.
    if (!QTest::qWaitFor([this] { return main_->titleqry()->isOpen(); }, 5000)) {
        fail(QStringLiteral("the main window did not load after the login"));
        return false;
    }
    // Activation is set again because the closed login window hands it back to nothing offscreen.
    QApplication::setActiveWindow(main_.get());
    settle();
    return true;
}

// Works only after exit() has reset the main window; otherwise start() fails with "runs already".
bool ScenarioDriver::restartAndLogIn(const QString& user, const QString& password) {
    return startAndLogIn(user, password);
}

// The input step is queued before the click, since the number dialog blocks inside the click.
// Success is judged by the current title row's 发票号码, not by the dialog.
bool ScenarioDriver::addInvoice(const QString& number) {
    whenModal(typeAndEnter(number));
    clickButton(QStringLiteral("addbtn"));
    if (!modalsDone())
        return false;
    if (main_->titleqry()->value(QStringLiteral("发票号码")).toString() != number) {
        fail(QStringLiteral("invoice %1 is not current after 增加").arg(number));
        return false;
    }
    return true;
}

bool ScenarioDriver::exit(QMessageBox::StandardButton answer) {
    // The save question is expected only when either query is open and editing. Queuing an answer
    // when no question comes would leave a step that modalsDone() reports after its full wait.
    const bool asks = (main_->titleqry()->isOpen() && main_->titleqry()->isEditing()) ||
                      (main_->detailqry()->isOpen() && main_->detailqry()->isEditing());
    if (asks)
        whenModal(ScenarioDriver::answer(answer));
    clickButton(QStringLiteral("exitbtn"));
    if (!modalsDone())
        return false;
    if (main_->isVisible()) {
        fail(QStringLiteral("the main window stayed open after 退出"));
        return false;
    }
    // Dropping the window lets restartAndLogIn() start a new one on the same folder.
    main_.reset();
    return true;
}

// --- Modal windows ---

// Also said at once: a scenario that hangs afterwards still tells what went wrong first.
void ScenarioDriver::fail(const QString& reason) {
    // reported_ counts how many of these entries modalsDone() has already answered for.
    failures_ << reason;
    qWarning("scenario: %s", qPrintable(reason));
}

bool ScenarioDriver::check(const QString& step, bool condition) {
    if (!condition)
        fail(QStringLiteral("step “%1” failed").arg(step));
    return condition;
}

bool ScenarioDriver::waitUntil(const std::function<bool()>& condition, const QString& what,
                               int ms) {
    // qWaitFor processes events while waiting, so the poll timer and the program keep running.
    if (QTest::qWaitFor(condition, ms))
        return true;
    fail(QStringLiteral("waited %1 ms in vain for %2").arg(ms).arg(what));
    return false;
}

void ScenarioDriver::whenModal(Step step) {
    // Steps form a queue: each is consumed by the next new modal window, in the order queued.
    steps_.append(std::move(step));
}

// Armed afresh before each look: a step runs inside the timer's call, and a window it opens
// needs the next look while it runs (a timer does not fire again inside its own call).
void ScenarioDriver::poll() {
    QTimer::singleShot(10, pollContext_.get(), [this] { poll(); });
    // Deleted or hidden windows are dropped first, so a window shown again counts as new and takes
    // another step. A window still in the list is never given a second step, even when it comes
    // back to the front.
    handled_.removeIf([](const QPointer<QWidget>& p) { return !p || !p->isVisible(); });
    closeForgotten();
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || handled_.contains(w))
        return;
    handled_.append(w);
    // With nothing queued, the window is recorded as a failure and hidden, so the blocked action
    // returns.
    if (steps_.isEmpty()) {
        const auto* box = qobject_cast<QMessageBox*>(w);
        fail(QStringLiteral("unexpected window %1 “%2”")
                 .arg(QString::fromLatin1(w->metaObject()->className()),
                      box ? box->text() : w->windowTitle()));
        w->hide();
        return;
    }
    const Step step = steps_.takeFirst();
    step(w, *this);
    if (w)
        w->setProperty(StepEnded, QDateTime::currentMSecsSinceEpoch());
}

// A window its step left open would block the scenario for good: after a while it is a
// failure, and closed.
void ScenarioDriver::closeForgotten() {
    for (const QPointer<QWidget>& w : std::as_const(handled_)) {
        const QVariant ended = w ? w->property(StepEnded) : QVariant();
        // For example, a step that ended at t and left its window open is failed at the first poll
        // after t+10000 ms. Clearing the property reports it once; hiding removes it from handled_
        // at the next poll.
        if (ended.isValid() && QDateTime::currentMSecsSinceEpoch() - ended.toLongLong() > 10000) {
            fail(QStringLiteral("%1 stayed open after its step")
                     .arg(QString::fromLatin1(w->metaObject()->className())));
            w->setProperty(StepEnded, QVariant());
            w->hide();
        }
    }
}

bool ScenarioDriver::modalsDone(int ms) {
    // On a timeout the leftover steps are cleared, so they cannot act on windows of later actions.
    if (!QTest::qWaitFor([this] { return steps_.isEmpty(); }, ms))
        fail(QStringLiteral("%1 modal window(s) expected but not shown; last texts: %2")
                 .arg(steps_.size())
                 .arg(modalTexts_.join(QStringLiteral(" | "))));
    steps_.clear();
    activateTop();
    settle();
    // For example, with reported_ at 2 and one new failure, size 3 gives false and reported_
    // becomes 3. The next call then returns true if nothing else failed.
    const bool clean = failures_.size() == reported_;
    reported_ = failures_.size();
    return clean;
}

ScenarioDriver::Step ScenarioDriver::answer(QMessageBox::StandardButton button) {
    return [button](QWidget* w, ScenarioDriver& d) {
        // A window of another kind is hidden so the blocked action can go on. A box lacking the
        // button is rejected, and its text is still recorded.
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            d.fail(QStringLiteral("expected a message box, got %1")
                       .arg(QString::fromLatin1(w->metaObject()->className())));
            w->hide();
            return;
        }
        d.modalTexts_ << box->text();
        QAbstractButton* b = box->button(button);
        if (!b) {
            d.fail(QStringLiteral("the message box “%1” has no such button").arg(box->text()));
            box->reject();
            return;
        }
        // A real click on the standard button, so the box closes as it would for a user.
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

ScenarioDriver::Step ScenarioDriver::typeAndEnter(const QString& text) {
    return [text](QWidget* w, ScenarioDriver& d) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        // The line edit is found as the dialog's child. A message box met instead is rejected
        // after its text is kept.
        auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        if (!edit) {
            d.fail(QStringLiteral("expected an input dialog, got %1")
                       .arg(QString::fromLatin1(w->metaObject()->className())));
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                d.modalTexts_ << box->text();
                box->reject();
            }
            w->hide();
            return;
        }
        d.modalTexts_ << dialog->labelText();
        edit->setFocus();
        // Selecting all first makes the typed text replace what the dialog offers.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ScenarioDriver::Step ScenarioDriver::logIn(const QString& user, const QString& password) {
    return on("TloginForm", [user, password](QWidget* login, ScenarioDriver&) {
        auto* uid = login->findChild<QComboBox*>(QStringLiteral("UID"));
        // The user is changed only when it differs. findText gives -1 for an unlisted name, which
        // leaves the combo box with no selection.
        if (uid && uid->currentText() != user)
            uid->setCurrentIndex(uid->findText(user));
        auto* upass = login->findChild<QLineEdit*>(QStringLiteral("upass"));
        // The click gives the password field the focus that keyClicks needs.
        QTest::mouseClick(upass, Qt::LeftButton);
        QTest::keyClicks(upass, password);
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("BitBtn1")),
                          Qt::LeftButton);
    });
}

ScenarioDriver::Step ScenarioDriver::on(const char* expectedClass, Step act) {
    return [expectedClass, act](QWidget* w, ScenarioDriver& d) {
        // inherits() matches by class name through the class hierarchy, so subclasses pass. A
        // wrong window is recorded, keeping a message box's text, and hidden.
        if (!w->inherits(expectedClass)) {
            d.fail(QStringLiteral("expected %1, got %2")
                       .arg(QString::fromLatin1(expectedClass),
                            QString::fromLatin1(w->metaObject()->className())));
            if (auto* box = qobject_cast<QMessageBox*>(w))
                d.modalTexts_ << box->text();
            w->hide();
            return;
        }
        act(w, d);
    };
}

// --- Keys and clicks ---

// A desktop gives the activation back to the window under one that closed; offscreen, nothing
// does, and keys would go nowhere.
void ScenarioDriver::activateTop() const {
    const QWidget* active = QApplication::activeWindow();
    // A window that is active and visible is left as it is. Otherwise a modal window wins over the
    // main window.
    if (active && active->isVisible())
        return;
    QWidget* top = QApplication::activeModalWidget();
    if (!top && main_ && main_->isVisible())
        top = main_.get();
    if (top)
        QApplication::setActiveWindow(top);
}

QWidget* ScenarioDriver::keyTarget() const {
    activateTop();
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // An open pop-up takes the keys: its item view if it has one, so arrows and Enter go to a
        // drop-down list.
        if (auto* view = popup->findChild<QAbstractItemView*>())
            return view;
        return popup->focusWidget() ? popup->focusWidget() : popup;
    }
    return QApplication::focusWidget();
}

void ScenarioDriver::key(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = keyTarget();
    if (!target) {
        fail(QStringLiteral("no widget has the focus for key %1").arg(key));
        return;
    }
    // The int is cast to Qt::Key, so callers may pass plain key codes such as the `then` of
    // typeInCell().
    QTest::keyClick(target, Qt::Key(key), modifiers);
    settle(10);
}

void ScenarioDriver::type(const QString& text) {
    for (const QChar c : text) {
        // The target is looked up for each character, because a key may open or close a pop-up and
        // move the focus.
        QWidget* target = keyTarget();
        if (!target) {
            fail(QStringLiteral("no widget has the focus for “%1”").arg(text));
            return;
        }
        if (c.unicode() < 0x80) {
            QTest::keyClick(target, char(c.unicode()));
            continue;
        }
        // QTest gives characters outside ASCII no key text: send the events with the text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        // The release looks up the target again, since the press may already have moved the focus.
        QApplication::sendEvent(keyTarget(), &release);
    }
    settle(10);
}

void ScenarioDriver::click(QWidget* widget) {
    if (!widget) {
        fail(QStringLiteral("nothing to click"));
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centreOf(widget));
    settle(10);
}

void ScenarioDriver::wheel(QWidget* widget, int notches) {
    const QPoint at = centreOf(widget);
    // 120 is one wheel notch in angle-delta units, so notches = -2 gives -240, two steps towards
    // the user.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    settle(10);
}

void ScenarioDriver::clickButton(const QString& objectName, QWidget* window) {
    // findChild searches the whole tree of the main window, or of `window` when one is given.
    QObject* root = window ? window : static_cast<QObject*>(main_.get());
    auto* button = root->findChild<QPushButton*>(objectName);
    if (!button) {
        fail(QStringLiteral("no button %1").arg(objectName));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    settle(10);
}

namespace {

QModelIndex cellIndex(DataGrid* grid, int row, const QString& field) {
    // The last column showing `field` wins. If none does, column stays -1 and clickCell() reports
    // the cell as missing when the resulting index is invalid.
    int column = -1;
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].field == field)
            column = c;
    return grid->view()->model()->index(row, column);
}

} // namespace

void ScenarioDriver::clickCell(DataGrid* grid, int row, const QString& field) {
    const QModelIndex index = cellIndex(grid, row, field);
    if (!index.isValid()) {
        fail(QStringLiteral("no cell %1 in row %2 of %3")
                 .arg(field)
                 .arg(row)
                 .arg(grid->objectName()));
        return;
    }
    // Scrolling comes first: visualRect() of a cell out of view lies outside the viewport, and the
    // click would miss.
    grid->view()->scrollTo(index);
    const QPoint at = grid->view()->visualRect(index).center();
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle(10);
}

void ScenarioDriver::typeInCell(DataGrid* grid, int row, const QString& field, const QString& text,
                                int then) {
    clickCell(grid, row, field);
    type(text);
    // A `then` of 0 types without a closing key.
    if (then)
        key(then);
}

void ScenarioDriver::typeAcross(const QStringList& texts) {
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Tab goes only between texts, never after the last one.
        if (i > 0)
            key(Qt::Key_Tab);
        type(texts[i]);
    }
}

QString ScenarioDriver::editorText(DataGrid* grid) const {
    // The first visible line edit in the viewport is taken as the open editor. Without one, the
    // result is a null QString.
    for (const QLineEdit* editor : grid->view()->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor->text();
    return {};
}

QString ScenarioDriver::cellText(DataGrid* grid, int row, const QString& field) const {
    // Display-role data, i.e. the text as the grid shows it.
    return cellIndex(grid, row, field).data().toString();
}

bool ScenarioDriver::isCurrentCell(DataGrid* grid, int row, const QString& field) const {
    return grid->view()->currentIndex() == cellIndex(grid, row, field);
}

void ScenarioDriver::chooseFromGridMenu(DataGrid* grid, int row, const QString& field,
                                        const QString& caption) {
    const QModelIndex index = cellIndex(grid, row, field);
    clickCell(grid, row, field);
    const QPoint at = grid->view()->visualRect(index).center();
    // If the right click opened no menu, a context-menu event is sent straight to the viewport at
    // the same point.
    QTest::mouseClick(grid->view()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    grid->view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->view()->viewport(), &menuEvent);
        settle(10);
    }
    chooseFromMenu(caption);
}

void ScenarioDriver::chooseFromMenu(const QString& caption) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        fail(QStringLiteral("no pop-up menu open for “%1”").arg(caption));
        return;
    }
    for (QAction* a : menu->actions()) {
        // Captions must match exactly, including any & mnemonic marker.
        if (a->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(a).center());
            settle(10);
            return;
        }
    }
    // The menu is closed before failing, so the open pop-up does not capture later keys.
    menu->close();
    fail(QStringLiteral("no entry “%1” in the pop-up menu").arg(caption));
}

QObject* ScenarioDriver::childNamed(const QString& name) const {
    // Null while the program is not running, so control<T>() then returns null as well.
    return main_ ? main_->findChild<QObject*>(name) : nullptr;
}

void ScenarioDriver::settle(int ms) {
    // Waiting processes events, which lets polling and the program's queued work run.
    QTest::qWait(ms);
}

// --- What landed ---

QVariantList ScenarioDriver::storedRow(const QString& sql, const QVariantList& params) const {
    // A new read-only connection for each call, separate from the program's own. Parameters bind
    // positionally in order; a failed query or no row gives an empty list.
    Database db(folder(), Database::Creation::ReadOnly);
    QSqlQuery q(db.connection());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    QVariantList values;
    if (q.exec() && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    return values;
}

QVariant ScenarioDriver::stored(const QString& sql, const QVariantList& params) const {
    const QVariantList row = storedRow(sql, params);
    // An invalid QVariant when no row came back.
    return row.isEmpty() ? QVariant() : row.first();
}

int ScenarioDriver::runProgram(const QStringList& arguments, QString* output) const {
    QProcess p;
    // Merged channels put stdout and stderr together into `output`. `--data-dir` comes before the
    // caller's arguments.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(FAPIAO_EXECUTABLE),
            QStringList{QStringLiteral("--data-dir"), folder()} + arguments);
    const bool finished = p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    // -1 when the program did not finish within 60 s or crashed; otherwise its exit code.
    return finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString ScenarioDriver::printedText(const QString& number, const QString& layout) {
    // The PDF is named after the invoice number, in the temporary folder beside the data folder.
    return pdfText(number, {QStringLiteral("print"), QStringLiteral("--layout"), layout,
                            QStringLiteral("--invoice"), number});
}

QString ScenarioDriver::reportText(const QString& kind) {
    return pdfText(kind, {QStringLiteral("report"), kind});
}

QString ScenarioDriver::pdfText(const QString& name, const QStringList& arguments) {
    const QString pdf = QDir(root_.path()).filePath(name + QStringLiteral(".pdf"));
    QString output;
    if (runProgram(arguments + QStringList{QStringLiteral("--pdf"), pdf}, &output) != 0) {
        // The first argument, "print" or "report", names the command in the failure.
        fail(QStringLiteral("fapiao %1 failed: %2").arg(arguments.first(), output));
        return {};
    }
    QProcess text;
    // "-" makes pdftotext write to standard output. Its own failure is not checked and yields
    // empty text.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}
