/*
 * Tests the password rules and the start-up notes countdown without opening any window. Each
 * row-driven slot feeds its rows through QFETCH into LoginRule::trimBlanks, accepts, storedForm
 * and replacementAfterLogin, and checks the results against PasswordHash. The login rows are
 * checked twice: once against the plain stored text, and once after that text has been turned into
 * the form a password is stored in. NotesPrompt is ticked one call at a time, and the test checks
 * which call ends it. Every slot builds its own objects, so no state is carried from one row to
 * the next.
 */
#include "LoginRule.h"
#include "NotesPrompt.h"
#include "PasswordHash.h"

#include <QTest>

class LoginRuleTest : public QObject {
    Q_OBJECT
private slots:
    void trimBlanks_data();
    void trimBlanks();
    void login_data();
    void login();
    // Reuses the login rows, so any row added to login_data is also checked against its stored
    // form.
    void hashedPasswordKeepsEveryOutcome_data() { login_data(); }
    void hashedPasswordKeepsEveryOutcome();
    void plainPasswordIsReplacedAfterLogin();
    void nothingToReplace_data();
    void nothingToReplace();
    void onlyRealHashesCountAsHashes();
    void storedFormNeverHoldsThePassword();
    void notesAfterFifthTick_data();
    void notesAfterFifthTick();
};

void LoginRuleTest::trimBlanks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    // Tab, CR, LF and the control characters 0x01 and 0x1f are trimmed from both ends like spaces,
    // while the single blank inside stays.
    QTest::newRow("controls and blanks") << QString::fromUtf8("\t\r\n a b \x01\x1f ") << "a b";
    QTest::newRow("inner blanks kept") << " a  b "
                                       << "a  b";
    // The ideographic space is kept at both ends, so only the ASCII space and control characters
    // above count as blanks.
    QTest::newRow("ideographic space is not a blank")
        << QString::fromUtf8("\u3000密\u3000") << QString::fromUtf8("\u3000密\u3000");
}

void LoginRuleTest::trimBlanks() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(LoginRule::trimBlanks(text), trimmed);
}

void LoginRuleTest::login_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // A default QVariant is null and does not behave like empty text: it accepts "" but refuses a
    // single blank.
    const QVariant null;
    QTest::newRow("null, empty") << null << "" << true;
    QTest::newRow("null, one blank") << null << " " << false;
    QTest::newRow("null, text") << null << "a" << false;
    QTest::newRow("empty, empty") << QVariant(QStringLiteral("")) << "" << true;
    // Empty or all-blank stored text accepts any entry that trims to nothing.
    QTest::newRow("empty, blanks") << QVariant(QStringLiteral("")) << "   " << true;
    QTest::newRow("blanks, empty") << QVariant(QStringLiteral("  ")) << "" << true;
    QTest::newRow("empty, text") << QVariant(QStringLiteral("")) << "x" << false;
    // Both sides are trimmed before comparing, the comparison is case-sensitive, and inner blanks
    // must match exactly.
    QTest::newRow("padded, bare") << QVariant(QStringLiteral("  abc \t")) << "abc" << true;
    QTest::newRow("bare, padded") << QVariant(QStringLiteral("abc")) << "\tabc  " << true;
    QTest::newRow("other case") << QVariant(QStringLiteral("abc")) << "ABC" << false;
    QTest::newRow("inner blank differs") << QVariant(QStringLiteral("a b")) << "ab" << false;
    QTest::newRow("prefix only") << QVariant(QStringLiteral("abc")) << "ab" << false;
    QTest::newRow("chinese") << QVariant(QString::fromUtf8("密码1")) << QString::fromUtf8(" 密码1")
                             << true;
    QTest::newRow("wide space not trimmed")
        << QVariant(QString::fromUtf8("\u3000abc")) << "abc" << false;
}

void LoginRuleTest::login() {
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(LoginRule::accepts(stored, typed), accepted);
}

// The form a password is stored in (hash, or the empty text for blanks) must let in exactly the
// entries its plain text let in.
void LoginRuleTest::hashedPasswordKeepsEveryOutcome() {
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // Null rows must be skipped, not converted: toString would give "", whose stored form is empty
    // text, and the "null, one blank" row would then be accepted.
    if (stored.isNull())
        QSKIP("null stays null");
    // For the "padded, bare" row, the hash made of "  abc \t" must let in "abc", so the text is
    // trimmed before hashing.
    QCOMPARE(LoginRule::accepts(LoginRule::storedForm(stored.toString()), typed), accepted);
}

void LoginRuleTest::plainPasswordIsReplacedAfterLogin() {
    // The replacement hashes the trimmed text, so the bare Secret passes while another case fails.
    const auto replacement = LoginRule::replacementAfterLogin(QStringLiteral(" Secret "));
    QVERIFY(replacement.has_value());
    QVERIFY(PasswordHash::isHash(*replacement));
    QVERIFY(!replacement->contains(QLatin1String("Secret")));
    QVERIFY(LoginRule::accepts(*replacement, QStringLiteral("Secret")));
    QVERIFY(!LoginRule::accepts(*replacement, QStringLiteral("secret")));
}

void LoginRuleTest::nothingToReplace_data() {
    QTest::addColumn<QVariant>("stored");
    // Null, empty and all-blank values are left alone, and so is a real hash, so logging in again
    // never rehashes.
    QTest::newRow("null") << QVariant();
    QTest::newRow("empty") << QVariant(QStringLiteral(""));
    QTest::newRow("blanks") << QVariant(QStringLiteral("   "));
    QTest::newRow("hash") << QVariant(PasswordHash::make(QStringLiteral("x")));
}

void LoginRuleTest::nothingToReplace() {
    QFETCH(QVariant, stored);
    QVERIFY(!LoginRule::replacementAfterLogin(stored).has_value());
}

void LoginRuleTest::onlyRealHashesCountAsHashes() {
    const QString hash = PasswordHash::make(QStringLiteral("pw"));
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(PasswordHash::isHash(hash));
    QVERIFY(hash != PasswordHash::make(QStringLiteral("pw"))); // salted
    // A hand-made password that merely looks like one is checked as plain text.
    const QString lookalike = QStringLiteral("$argon2id$v=19$not-a-hash");
    QVERIFY(!PasswordHash::isHash(lookalike));
    // Because the lookalike fails isHash, accepts compares it as plain text, and typing it exactly
    // still logs in.
    QVERIFY(LoginRule::accepts(lookalike, lookalike));
}

void LoginRuleTest::storedFormNeverHoldsThePassword() {
    const QString stored = LoginRule::storedForm(QStringLiteral("  Pa55word "));
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(!stored.contains(QLatin1String("Pa55word")));
    // All blanks are stored as an empty, non-null string, which keeps the login rule for empty
    // text rather than the stricter one for null.
    const QString blank = LoginRule::storedForm(QStringLiteral("  "));
    QVERIFY(!blank.isNull());
    QVERIFY(blank.isEmpty());
}

// `busyTicks`: ticks from the fifth on during which another window is open modally.
void LoginRuleTest::notesAfterFifthTick_data() {
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<int>("busyTicks");
    QTest::addColumn<bool>("shown");
    // Notes show only for a false flag; true and null both end the prompt without notes.
    QTest::newRow("False") << QVariant(false) << 0 << true;
    QTest::newRow("True") << QVariant(true) << 0 << false;
    QTest::newRow("null") << QVariant() << 0 << false;
    // Trace with three busy ticks: calls 1–4 keep ticking, calls 5–7 are busy and keep ticking,
    // and call 8 shows the notes.
    QTest::newRow("False, waits for a modal window") << QVariant(false) << 3 << true;
    QTest::newRow("True, nothing to wait for") << QVariant(true) << 3 << false;
}

void LoginRuleTest::notesAfterFifthTick() {
    QFETCH(QVariant, flag);
    QFETCH(int, busyTicks);
    QFETCH(bool, shown);
    NotesPrompt prompt;
    // The fourth call passes busy, to check that a modal window before the fifth tick does not
    // delay the count.
    for (int tick = 1; tick < 5; ++tick)
        QCOMPARE(prompt.tick(flag, tick == 4 && busyTicks > 0), NotesPrompt::Step::KeepTicking);
    // A busy tick postpones the notes only when they are due, and each one leaves the prompt
    // unfinished.
    for (int tick = 0; shown && tick < busyTicks; ++tick) {
        QCOMPARE(prompt.tick(flag, true), NotesPrompt::Step::KeepTicking);
        QVERIFY(!prompt.isFinished());
    }
    // Only the "True, nothing to wait for" row passes busy here, showing that a true flag stops at
    // the fifth tick even while a modal window is open.
    QCOMPARE(prompt.tick(flag, busyTicks > 0 && !shown),
             shown ? NotesPrompt::Step::StopAndShowNotes : NotesPrompt::Step::Stop);
    QVERIFY(prompt.isFinished());
    QCOMPARE(prompt.tick(QVariant(false)), NotesPrompt::Step::Stop); // once per run
}

QTEST_GUILESS_MAIN(LoginRuleTest)
#include "LoginRuleTest.moc"
