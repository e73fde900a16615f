#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

// A failed step of a scenario (driver `d`) names itself and what the driver saw.
#define STEP(name, condition)                                                                      \
    QVERIFY2((condition),                                                                          \
             qPrintable(QStringLiteral("step “%1”: %2")                                            \
                            .arg(QStringLiteral(name), d.failures().join(QStringLiteral("; ")))))

class DataGrid;
class TForm1;
class QWidget;

// Works the program as a user does: the real windows, made as the program makes them, on a
// new data folder that does not exist yet (no `init`), driven by QTest key and mouse events.
// A modal window blocks the action that opens it, so what to do in it is queued first
// (whenModal) and done when it appears; each queued step acts on the next modal window.
//
// Failures inside a step cannot stop the test from there: they are kept and reported by
// modalsDone(), which every action that may open a modal window is followed by. A modal window
// no step was queued for is a failure too, and is closed so the scenario does not hang. Inside
// a step, queue the steps for the windows it opens and act: the action returns once they ran.
class ScenarioDriver {
public:
    using Step = std::function<void(QWidget* modal, ScenarioDriver& driver)>;

    ScenarioDriver();
    ~ScenarioDriver();
    ScenarioDriver(const ScenarioDriver&) = delete;
    ScenarioDriver& operator=(const ScenarioDriver&) = delete;

    // The data folder (below a temporary folder; made by the program when it starts).
    QString folder() const;
    TForm1* main() const { return main_.get(); }

    // Starts the program on the folder as the program entry does, shows the main window and
    // logs in through the login window that comes up. False (with the reason in failures())
    // when the main window did not load.
    bool startAndLogIn(const QString& user = QStringLiteral("A"),
                       const QString& password = QString());
    // The same, with `atLogin` done in the login window instead of logging in as "A".
    bool start(const std::function<void(QWidget* login)>& atLogin);
    // Closes the main window with its 退出 button; `answer` is given to the save question when
    // it comes. True when the window closed.
    bool exit(QMessageBox::StandardButton answer = QMessageBox::No);

    // Starts the program again on the same folder and logs in (after exit()).
    bool restartAndLogIn(const QString& user = QStringLiteral("A"),
                         const QString& password = QString());
    // "&A 增加" with `number` typed into the number dialog. True when that invoice is current.
    bool addInvoice(const QString& number);

    // --- Modal windows ---
    void whenModal(Step step);
    // True once every queued step has run (waiting up to `ms`) and nothing failed since the
    // last call; false when a step is left or failed. The reasons are in failures().
    bool modalsDone(int ms = 10000);
    QStringList failures() const { return failures_; }
    void fail(const QString& reason);
    // A check inside a modal window's step: a false `condition` fails, naming `step`, and is
    // reported by the modalsDone() that follows the action. Returns `condition`.
    bool check(const QString& step, bool condition);
    // Waits for `condition` (a window read its list, a row appeared): the program may do it on
    // its own time. False, with `what` in failures(), when it did not come within `ms`.
    bool waitUntil(const std::function<bool()>& condition, const QString& what, int ms = 10000);
    // Texts of the message boxes and input dialogs the steps met, in order.
    QStringList modalTexts() const { return modalTexts_; }

    // Steps for whenModal.
    static Step answer(QMessageBox::StandardButton button);
    // An input dialog: types `text` over what it offers and presses Enter.
    static Step typeAndEnter(const QString& text);
    static Step logIn(const QString& user, const QString& password);
    // Anything else on the modal window; `expectedClass` guards against the wrong one.
    static Step on(const char* expectedClass, Step act);

    // --- Keys and clicks ---
    // The widget a key goes to: an open drop-down list, else the focus widget.
    QWidget* keyTarget() const;
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    void click(QWidget* widget);
    void wheel(QWidget* widget, int notches);
    // Clicks the button named `objectName` in the main window (or in `window`).
    void clickButton(const QString& objectName, QWidget* window = nullptr);
    void clickCell(DataGrid* grid, int row, const QString& field);
    // Clicks the cell, types the text and presses `then` (Tab, Enter, ...; 0 for none).
    void typeInCell(DataGrid* grid, int row, const QString& field, const QString& text,
                    int then = Qt::Key_Tab);
    // Types the texts into the cells from the current one on, with Tab between them.
    void typeAcross(const QStringList& texts);
    // The text of the cell editor open in the grid; null when none is open.
    QString editorText(DataGrid* grid) const;
    // The cell's text as the grid shows it.
    QString cellText(DataGrid* grid, int row, const QString& field) const;
    bool isCurrentCell(DataGrid* grid, int row, const QString& field) const;
    // Opens the grid's pop-up menu on the cell and chooses the entry `caption`.
    void chooseFromGridMenu(DataGrid* grid, int row, const QString& field, const QString& caption);
    // Chooses the entry `caption` of the pop-up menu that is open.
    void chooseFromMenu(const QString& caption);
    // A control of the main window by object name.
    template <typename T> T* control(const QString& name) const;
    void settle(int ms = 50);

    // --- What landed ---
    // The values of the first row `sql` reads from the data folder's database, by a connection
    // of its own; empty when there is none.
    QVariantList storedRow(const QString& sql, const QVariantList& params = {}) const;
    QVariant stored(const QString& sql, const QVariantList& params = {}) const;
    // Runs the program file with `arguments` on the folder; its exit code, output in `output`.
    int runProgram(const QStringList& arguments, QString* output = nullptr) const;
    // Prints invoice `number` with `fapiao print` on the folder and returns the PDF's text
    // (pdftotext -layout); empty when printing failed (the reason in failures()).
    QString printedText(const QString& number, const QString& layout = QStringLiteral("pa4108"));
    // The same for a report: `fapiao report KIND --pdf` on the folder.
    QString reportText(const QString& kind);

private:
    QObject* childNamed(const QString& name) const;
    void activateTop() const;
    // Runs the program with `arguments` followed by --pdf and a file; the PDF's text.
    QString pdfText(const QString& name, const QStringList& arguments);
    void poll();
    void closeForgotten();

    QTemporaryDir root_;
    std::unique_ptr<TForm1> main_;
    // Polls for modal windows; deleted with the driver, which ends the polling.
    std::unique_ptr<QObject> pollContext_;
    QList<Step> steps_;
    // Modal windows a step has acted on while they are still shown (one may come back to the
    // front when a window it opened closes).
    QList<QPointer<QWidget>> handled_;
    QStringList failures_;
    qsizetype reported_ = 0; // failures modalsDone() has answered for
    QStringList modalTexts_;
};

template <typename T> T* ScenarioDriver::control(const QString& name) const {
    return qobject_cast<T*>(childNamed(name));
}
