/*
 * Checks PasswdCommand::run against a small user table built by UserTableFixture. The password
 * prompt is fed from a lambda through answer() instead of a terminal. The success cases assert
 * exit code 0, which stored row changed, and that the stored value is a hash that LoginRule
 * accepts. The failure cases are data-driven and assert exit code 1, an error naming the offending
 * argument, and an untouched password.
 */
#include "LoginRule.h"
#include "PasswdCommand.h"
#include "PasswordHash.h"
#include "UserTableFixture.h"

#include <QTest>

namespace {

// The optional is captured by value, so each prompt returns the same entry; an empty optional
// stands for input that ends before a password is given.
PasswdCommand::PasswordSource answer(std::optional<QString> password) {
    return [password] { return password; };
}

} // namespace

class PasswdCommandTest : public QObject {
    Q_OBJECT
private slots:
    void newPasswordGoesToFirstRowOfName();
    void emptyEntryRemovesPassword();
    void failures_data();
    void failures();
};

void PasswdCommandTest::newPasswordGoesToFirstRowOfName() {
    // Two rows share the name B, so the test shows that only the first of them, index 1, is
    // changed.
    UserTableFixture f({{"A", QVariant()}, {"B", "old"}, {"B", "twin"}});
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(PasswdCommand::run(f.db->connection(), {"B"}, answer(QStringLiteral("n3w!")), o, e),
             0);
    const QVariantList passwords = f.stored(QStringLiteral("密码"));
    QCOMPARE(passwords[0], QVariant());
    QVERIFY(PasswordHash::isHash(passwords[1].toString()));
    QVERIFY(LoginRule::accepts(passwords[1], QStringLiteral("n3w!")));
    QCOMPARE(passwords[2], QVariant(QStringLiteral("twin")));
    // The plain password must not appear anywhere in the store's files, only its hash.
    QVERIFY(!f.filesContain(QStringLiteral("n3w!")));
    QVERIFY(err.isEmpty());
}

void PasswdCommandTest::emptyEntryRemovesPassword() {
    UserTableFixture f({{"A", PasswordHash::make(QStringLiteral("x"))}});
    QString out, err;
    QTextStream o(&out), e(&err);
    // An entry of spaces only counts as empty, and the stored password becomes NULL.
    QCOMPARE(PasswdCommand::run(f.db->connection(), {"A"}, answer(QStringLiteral("  ")), o, e), 0);
    QCOMPARE(f.stored(QStringLiteral("密码")), QVariantList{QVariant()});
}

void PasswdCommandTest::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<QString>>("entry");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("unknown user") << QStringList{"Nobody"} << std::optional<QString>("p")
                                  << "Nobody";
    QTest::newRow("input ends") << QStringList{"A"} << std::optional<QString>() << "A";
    // Wrong argument counts, none or two, are reported under the command's own name rather than a
    // user's.
    QTest::newRow("no user named") << QStringList{} << std::optional<QString>("p") << "passwd";
    QTest::newRow("two users named")
        << QStringList{"A", "B"} << std::optional<QString>("p") << "passwd";
}

void PasswdCommandTest::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<QString>, entry);
    QFETCH(QString, errorPart);
    UserTableFixture f({UserRow{"A", "kept"}});
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(PasswdCommand::run(f.db->connection(), arguments, answer(entry), o, e), 1);
    // QTextStream buffers its writes, so it is flushed before err is searched.
    e.flush();
    QVERIFY2(err.contains(errorPart), qPrintable(err));
    // Every failure leaves the one existing password as it was.
    QCOMPARE(f.stored(QStringLiteral("密码")), QVariantList{"kept"});
}

QTEST_GUILESS_MAIN(PasswdCommandTest)
#include "PasswdCommandTest.moc"
