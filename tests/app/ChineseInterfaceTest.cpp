/*
 * Checks that, with ChineseInterface installed, Qt's own texts appear in Chinese: standard
 * message-box buttons, calendar month and day names, and the file dialog's headers, type column
 * and dates. It also checks that the file dialog's columns and side bar fit their contents and
 * that the dialog stays on screen. A last test checks that a request for 宋体 resolves to the
 * installed Song-style font. main forces the C locale and an empty settings folder before creating
 * the application, so results do not depend on the machine.
 */
#include "ChineseInterface.h"
#include "ChineseTexts.h"
#include "FapiaoApplication.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// A text the user reads, without its keyboard mnemonic ("是(&Y)" -> "是").
QString shown(QString text) {
    // A parenthesised mnemonic is removed whole; otherwise a lone ampersand is dropped, so "&保存"
    // becomes "保存".
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
}

// Any ASCII letter counts as text left untranslated.
bool hasLatinLetters(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

} // namespace

class ChineseInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    // If install reports failure, initTestCase fails and QtTest runs none of the tests.
    void initTestCase() { QVERIFY(ChineseInterface::install(*qApp)); }
    void standardButtonsAreChinese();
    void datesAreChinese();
    void fileDialogIsChinese();
    void fileDialogShowsItsColumnsWhole();
    void songFamilyIsTheSongStyleFont();
};

void ChineseInterfaceTest::standardButtonsAreChinese() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息"), QStringLiteral("问题"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    // Each button's text, with its mnemonic removed, must contain no Latin letter; a failure
    // prints the text.
    for (QAbstractButton* b : box.buttons())
        QVERIFY2(!hasLatinLetters(shown(b->text())), qPrintable(b->text()));
    QCOMPARE(shown(box.button(QMessageBox::Yes)->text()), QStringLiteral("是"));
}

void ChineseInterfaceTest::datesAreChinese() {
    QCalendarWidget calendar;
    // 5 September 2008 is a Friday, so month 9 and day 5 can both be checked.
    calendar.setSelectedDate(QDate(2008, 9, 5));
    calendar.show();
    // The month button is found by the object name Qt gives it inside the calendar.
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("九月"));
    QCOMPARE(calendar.locale().monthName(9), QStringLiteral("九月"));
    QCOMPARE(calendar.locale().dayName(5, QLocale::ShortFormat), QStringLiteral("周五"));
    // The default locale's long date format must also contain no Latin letter.
    QVERIFY(!hasLatinLetters(QLocale().toString(QDate(2008, 9, 5), QLocale::LongFormat)));
}

// On a machine in the C locale, the file dialog is Qt's own, in Chinese, dates included.
void ChineseInterfaceTest::fileDialogIsChinese() {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("购货单位.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QDateTime modified(QDate(2008, 9, 5), QTime(10, 30));
    // A fixed modification time lets the expected date text be computed exactly.
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("备份")));

    QFileDialog dialog(nullptr, QStringLiteral("打开"), folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY2(model, "a desktop's own dialog instead of Qt's");
    const QModelIndex name = model->index(file.fileName());
    // Column 3 holds the date; QTRY retries while the model reads file details in the background.
    QTRY_COMPARE(
        name.siblingAtColumn(3).data().toString(),
        QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
    const QModelIndex subfolder = model->index(folder.filePath(QStringLiteral("备份")));
    // Column 2 holds the type, which must read 文件夹 for a folder.
    QCOMPARE(subfolder.siblingAtColumn(2).data().toString(), QStringLiteral("文件夹"));
    // Every header title must contain no Latin letter.
    for (int column = 0; column < model->columnCount(); ++column)
        QVERIFY2(!hasLatinLetters(model->headerData(column, Qt::Horizontal).toString()),
                 qPrintable(model->headerData(column, Qt::Horizontal).toString()));
}

// The program's file dialog shows a long name, a size, a Chinese type and date whole, its side
// bar's folder name too, and stays on the screen.
void ChineseInterfaceTest::fileDialogShowsItsColumnsWhole() {
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("开票资料文件夹"));
    QVERIFY(QDir().mkpath(path));
    QFile file(QDir(path).filePath(QStringLiteral("购货单位资料2026年第四季度.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A long name and a 123456-byte body give the name and size columns wide values to show.
    file.write(QByteArray(123456, 'x'));
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59)),
                             QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(QDir(path).mkdir(QStringLiteral("备份")));

    QFileDialog dialog(nullptr, QStringLiteral("导出"), path, QStringLiteral("全部文件 (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* sideBar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    QVERIFY(tree && sideBar);
    // Waits until both the file and the subfolder are listed.
    QTRY_COMPARE(tree->model()->rowCount(tree->rootIndex()), 2);
    // A column counts as whole when the width its contents ask for fits within its section.
    const auto whole = [tree](int column) {
        // The cast reaches the public base declaration, because QTreeView declares its override
        // protected; the call still dispatches to the tree's override.
        return static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column) <=
               tree->header()->sectionSize(column);
    };
    const QModelIndex row = tree->model()->index(0, 0, tree->rootIndex());
    // The row's date stays empty until it has been read, so the width checks wait for it.
    QTRY_VERIFY(!row.siblingAtColumn(3).data().toString().isEmpty());
    // Checks the name, size, type and date columns, each retried until it fits; a failure prints
    // the cell text.
    for (int column = 0; column < 4; ++column)
        QTRY_VERIFY2(whole(column), qPrintable(row.siblingAtColumn(column).data().toString()));
    // The side bar's widest folder name must fit in its viewport.
    QTRY_VERIFY(sideBar->sizeHintForColumn(0) <= sideBar->viewport()->width());
    // The whole frame, title bar included, must lie inside the screen's available area.
    QVERIFY(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
}

// Windows ask for 宋体; what they get is the installed Song-style font, not a sans one, also in a
// window that names no font (a dialog, a preview).
void ChineseInterfaceTest::songFamilyIsTheSongStyleFont() {
    QWidget named;
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(15);
    named.setFont(songti);
    QDialog unnamed;
    // Both the widget naming 宋体 and a dialog with no font of its own must resolve to the same
    // Song-style family.
    for (const QWidget* w :
         {static_cast<const QWidget*>(&named), static_cast<const QWidget*>(&unnamed)})
        QVERIFY2(QFontInfo(w->font()).family().startsWith(QStringLiteral("AR PL UMing")),
                 qPrintable(QFontInfo(w->font()).family()));
}

int main(int argc, char** argv) {
    // A machine in the C locale, as a server or a fresh container is.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    ChineseTexts::useChineseSystemLocale();
    // Qt's file dialog starts from the widths it saved last time: none here.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    // The application is created only after the environment is set, so it starts with the C locale
    // and the empty settings folder.
    FapiaoApplication app(argc, argv);
    ChineseInterfaceTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ChineseInterfaceTest.moc"
