/*
 * Drives the login, password-editing and notes windows over a user table built by
 * UserTableFixture, then reads back what the table stored. Each test either clicks buttons or
 * calls click handlers directly. A MessageRecorder is made just before the action whose messages
 * are checked; it records each box's text, caption and icon, and answers questions with the
 * buttons it was given or queued. The login window receives the fixture's query as it is, while
 * TepassForm and TtsForm receive one the test has already opened. Stored passwords are checked
 * with the same PasswordHash and LoginRule calls that the rule tests use.
 */
#include "../WindowControls.h"
#include "DbCheckBox.h"
#include "DbError.h"
#include "DbLookupComboBox.h"
#include "LoginRule.h"
#include "MessageRecorder.h"
#include "PasswordHash.h"
#include "TepassForm.h"
#include "TloginForm.h"
#include "TtsForm.h"
#include "UserTableFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Caption and message texts that the windows must show, compared exactly.
const QString exclamationCaption = QStringLiteral("信息");
const QString chooseFirst = QStringLiteral("请先选择用户ID!");
const QString wrongPassword = QStringLiteral("密码不正确,请重新输入!");
const QString saved = QStringLiteral("资料已保存!");

// Chooses a user the way a click does: findText returns the first item with that text, so when
// names repeat, the earliest row is picked.
void pick(TloginForm& login, const QString& name) {
    auto* uid = child<DbLookupComboBox>(&login, "UID");
    emit uid->activated(uid->findText(name));
}

} // namespace

class LoginWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void login_data();
    void login();
    void plainPasswordIsHashedAtLogin();
    void firstOfTwoEqualNamesCounts();
    void onlyExitLeaves();
    void saveWithoutChange();
    void deleteAsksAndRemoves();
    void deleteOnEmptyListChangesNothing();
    void newPasswordIsStoredAsHashOnly();
    void emptyPasswordBoxKeepsPassword();
    void clearPasswordMeansNoPassword();
    void notesSwitchIsStored();
    void deleteDropsRowBeingAdded();
    void statusTextKeepsClearOfTheEdge();
};

void LoginWindowsTest::login_data() {
    QTest::addColumn<QList<UserRow>>("users");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString hash = PasswordHash::make(QStringLiteral("Abc"));
    // As in the rule tests, a null password accepts only an entry that is empty before trimming.
    const QList<UserRow> nullA = {{"A", QVariant()}};
    QTest::newRow("null, empty") << nullA << "" << QString();
    QTest::newRow("null, blank") << nullA << " " << wrongPassword;
    QTest::newRow("empty text, blanks") << QList<UserRow>{{"A", ""}} << "   " << QString();
    QTest::newRow("padded plain, bare") << QList<UserRow>{{"A", " Abc "}} << "Abc" << QString();
    QTest::newRow("plain, other case") << QList<UserRow>{{"A", "Abc"}} << "abc" << wrongPassword;
    // A stored hash is checked against the trimmed entry, so padding passes but another case does
    // not.
    QTest::newRow("hash, padded entry") << QList<UserRow>{{"A", hash}} << " Abc\t" << QString();
    QTest::newRow("hash, other case") << QList<UserRow>{{"A", hash}} << "ABC" << wrongPassword;
    // No row named A comes first, so the combo starts with nothing chosen and the click asks for a
    // user instead of checking a password.
    QTest::newRow("no user A") << QList<UserRow>{{"B", QVariant()}} << "" << chooseFirst;
    QTest::newRow("empty list") << QList<UserRow>{} << "" << chooseFirst;
}

void LoginWindowsTest::login() {
    QFETCH(QList<UserRow>, users);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    UserTableFixture f(users);
    TloginForm login(f.userqry.get());
    login.show();
    // The combo preselects a user only when the first row is named A; otherwise it starts blank.
    QCOMPARE(child<DbLookupComboBox>(&login, "UID")->currentText(),
             users.isEmpty() || users.first().name != "A" ? QString() : QStringLiteral("A"));
    child<QLineEdit>(&login, "upass")->setText(typed);
    MessageRecorder messages;
    child<QPushButton>(&login, "BitBtn1")->click();
    // An empty expected message means acceptance: no box appears, the result is Accepted, and the
    // window is hidden.
    if (message.isEmpty()) {
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!login.isVisible());
        return;
    }
    // A refusal shows exactly one box, with the exclamation caption and icon, and the window stays
    // open for another try.
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.messages().first().caption, exclamationCaption);
    QCOMPARE(messages.messages().first().icon, MessageBoxes::Icon::Exclamation);
    QVERIFY(login.isVisible());
    QCOMPARE(child<QLineEdit>(&login, "upass")->text(), typed); // the entry stays
}

void LoginWindowsTest::plainPasswordIsHashedAtLogin() {
    // A's plain password has blanks around it, while B's plain password must survive A's login
    // untouched.
    UserTableFixture f({{"A", " Secret7 "}, {"B", "Other9"}});
    TloginForm login(f.userqry.get());
    login.show();
    child<QLineEdit>(&login, "upass")->setText(QStringLiteral("Secret7"));
    MessageRecorder messages;
    login.BitBtn1Click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    // passwords[0] belongs to A and passwords[1] to B; A's value is now a hash that still accepts
    // the trimmed entry.
    const QVariantList passwords = f.stored(QStringLiteral("密码"));
    QVERIFY(PasswordHash::isHash(passwords[0].toString()));
    QVERIFY(LoginRule::accepts(passwords[0], QStringLiteral("Secret7")));
    QCOMPARE(passwords[1], QVariant(QStringLiteral("Other9"))); // only the one logging in
}

void LoginWindowsTest::firstOfTwoEqualNamesCounts() {
    // Two rows share the name B with different hashes, to show which one login checks.
    UserTableFixture f({{"A", QVariant()},
                        {"B", PasswordHash::make(QStringLiteral("first"))},
                        {"B", PasswordHash::make(QStringLiteral("second"))}});
    TloginForm login(f.userqry.get());
    login.show();
    pick(login, QStringLiteral("B"));
    // Picking B lands on row 1, the first B, so only its password, first, is accepted, and the
    // later row's second is refused.
    QCOMPARE(f.userqry->currentRow(), 1);
    MessageRecorder messages;
    child<QLineEdit>(&login, "upass")->setText(QStringLiteral("second"));
    login.BitBtn1Click();
    QCOMPARE(messages.texts(), QStringList{wrongPassword});
    child<QLineEdit>(&login, "upass")->setText(QStringLiteral("first"));
    login.BitBtn1Click();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(f.userqry->currentRow(), 1);
}

void LoginWindowsTest::onlyExitLeaves() {
    UserTableFixture f({});
    TloginForm login(f.userqry.get());
    login.show();
    // Without a close button, and with Escape and close() both ignored, only BitBtn2 hides the
    // window, and it ends with Rejected.
    QVERIFY(!login.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QTest::keyClick(&login, Qt::Key_Escape);
    login.close();
    QVERIFY(login.isVisible());
    child<QPushButton>(&login, "BitBtn2")->click();
    QVERIFY(!login.isVisible());
    QCOMPARE(login.result(), int(QDialog::Rejected));
}

// The hint in the status bar shows whole, with a margin before the window's right edge.
void LoginWindowsTest::statusTextKeepsClearOfTheEdge() {
    UserTableFixture f({});
    TloginForm login(f.userqry.get());
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto* hint = child<QLabel>(&login, "Panel3");
    // right is where the hint text ends in window coordinates; for example, in a 400-pixel window
    // it must be at most 396, and a failure prints the gap that remains.
    const int right = hint->mapTo(&login, hint->contentsRect().topLeft()).x() +
                      hint->fontMetrics().horizontalAdvance(hint->text());
    QVERIFY2(right <= login.width() - 4, qPrintable(QString::number(login.width() - right)));
}

// A save without edits reports success with no icon and rewrites neither names nor passwords,
// leaving the null and the plain one as they were.
void LoginWindowsTest::saveWithoutChange() {
    UserTableFixture f({{"A", QVariant()}, {"B", "x"}});
    f.userqry->open();
    TepassForm epass(f.userqry.get());
    MessageRecorder messages;
    child<QPushButton>(&epass, "BitBtn3")->click();
    QCOMPARE(messages.texts(), QStringList{saved});
    QCOMPARE(messages.messages().first().icon, MessageBoxes::Icon::None);
    QCOMPARE(f.stored(QStringLiteral("用户")), (QVariantList{"A", "B"}));
    QCOMPARE(f.stored(QStringLiteral("密码")), (QVariantList{QVariant(), "x"}));
}

void LoginWindowsTest::deleteAsksAndRemoves() {
    UserTableFixture f({{"A", QVariant()}, {"B", QVariant()}});
    f.userqry->open();
    f.userqry->moveTo(1);
    TepassForm epass(f.userqry.get());
    // The first answer, No, keeps both rows; the queued Yes then confirms a second delete, which
    // removes B, the row moveTo(1) made current.
    MessageRecorder messages(QMessageBox::No);
    epass.BitBtn4Click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您是否真的要删除这笔用户记录吗?")});
    QCOMPARE(messages.messages().first().icon, MessageBoxes::Icon::Question);
    QCOMPARE(f.stored(QStringLiteral("用户")).size(), 2);
    messages.queueAnswer(QMessageBox::Yes);
    epass.BitBtn4Click();
    QCOMPARE(f.stored(QStringLiteral("用户")), QVariantList{"A"});
}

void LoginWindowsTest::deleteDropsRowBeingAdded() {
    UserTableFixture f({{"A", QVariant()}});
    f.userqry->open();
    TepassForm epass(f.userqry.get());
    // BitBtn1 starts a new row; deleting while it is being added cancels that insert, so A
    // survives and the query returns to browsing.
    epass.BitBtn1Click();
    MessageRecorder messages(QMessageBox::Yes);
    epass.BitBtn4Click();
    QCOMPARE(f.userqry->rowCount(), 1);
    QCOMPARE(f.userqry->state(), RowSet::State::Browse);
    QCOMPARE(f.stored(QStringLiteral("用户")), QVariantList{"A"});
}

void LoginWindowsTest::deleteOnEmptyListChangesNothing() {
    UserTableFixture f({});
    f.userqry->open();
    TepassForm epass(f.userqry.get());
    MessageRecorder messages(QMessageBox::Yes);
    epass.BitBtn4Click(); // the window tells of the refusal; nothing goes further
    // On an empty list two messages appear, the last carrying the error icon, and the queued Yes
    // deletes nothing.
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.messages().last().icon, MessageBoxes::Icon::Error);
    QVERIFY(f.userqry->isEmpty());
    QVERIFY(f.stored(QStringLiteral("用户")).isEmpty());
}

void LoginWindowsTest::newPasswordIsStoredAsHashOnly() {
    UserTableFixture f({{"A", QVariant()}});
    f.userqry->open();
    TepassForm epass(f.userqry.get());
    epass.show();
    epass.BitBtn1Click();
    QTest::keyClicks(child<QLineEdit>(&epass, "uedit"), QStringLiteral("Zhang"));
    // The password is typed into DBEdit2 of the new row Zhang. After the save, only a hash that
    // accepts it is stored, the box is emptied, and no fixture file holds the plain text.
    QTest::keyClicks(child<QLineEdit>(&epass, "DBEdit2"), QStringLiteral("Pa55-word"));
    MessageRecorder messages;
    epass.BitBtn3Click();
    QCOMPARE(messages.texts(), QStringList{saved});
    QCOMPARE(f.stored(QStringLiteral("用户")), (QVariantList{"A", "Zhang"}));
    const QVariant stored = f.stored(QStringLiteral("密码")).at(1);
    QVERIFY(PasswordHash::isHash(stored.toString()));
    QVERIFY(LoginRule::accepts(stored, QStringLiteral("Pa55-word")));
    QVERIFY(child<QLineEdit>(&epass, "DBEdit2")->text().isEmpty());
    QVERIFY(!f.filesContain(QStringLiteral("Pa55-word")));
}

void LoginWindowsTest::emptyPasswordBoxKeepsPassword() {
    const QString hash = PasswordHash::make(QStringLiteral("keep"));
    UserTableFixture f({{"A", hash}});
    f.userqry->open();
    TepassForm epass(f.userqry.get());
    epass.show();
    // BitBtn2 edits the current row, and the name becomes A2 after End and 2; with the password
    // box left empty, the stored hash stays exactly the same.
    epass.BitBtn2Click();
    QTest::keyClick(child<QLineEdit>(&epass, "uedit"), Qt::Key_End);
    QTest::keyClicks(child<QLineEdit>(&epass, "uedit"), QStringLiteral("2"));
    MessageRecorder messages;
    epass.BitBtn3Click();
    QCOMPARE(f.stored(QStringLiteral("用户")), QVariantList{"A2"});
    QCOMPARE(f.stored(QStringLiteral("密码")), QVariantList{hash});
}

void LoginWindowsTest::clearPasswordMeansNoPassword() {
    UserTableFixture f({{"A", PasswordHash::make(QStringLiteral("gone"))}});
    f.userqry->open();
    TepassForm epass(f.userqry.get());
    epass.show();
    // Unlike an empty box, clearpassbtn makes the save store null, which from then on accepts only
    // an empty entry.
    child<QPushButton>(&epass, "clearpassbtn")->click();
    MessageRecorder messages;
    epass.BitBtn3Click();
    QCOMPARE(f.stored(QStringLiteral("密码")), QVariantList{QVariant()});
}

void LoginWindowsTest::notesSwitchIsStored() {
    // The third value of the row is its notes flag, which f.stored reads back as 0 or 1.
    UserTableFixture f({{"A", QVariant(), false}});
    f.userqry->open();
    TtsForm notes(f.userqry.get());
    notes.show();
    auto* box = child<DbCheckBox>(&notes, "DBCheckBox1");
    QVERIFY(!box->isChecked());
    box->click();
    QCOMPARE(f.stored(QStringLiteral("提示")), QVariantList{0}); // pending until OK
    child<QPushButton>(&notes, "BitBtn1")->click();
    // BitBtn1 writes the ticked box as 1 and closes the window.
    QCOMPARE(f.stored(QStringLiteral("提示")), QVariantList{1});
    QVERIFY(!notes.isVisible());
}

// QTEST_MAIN is needed here, unlike in the rule tests, because these tests create and show
// widgets.
QTEST_MAIN(LoginWindowsTest)
#include "LoginWindowsTest.moc"
