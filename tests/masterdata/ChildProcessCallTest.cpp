/*
 * Checks ChildProcessCall::run, which takes a callable returning a QByteArray and gives back a
 * std::optional. A result larger than a pipe, or an empty one, must come back byte for byte. A
 * callable that throws or is killed must give no value. Writes the callable makes to captured
 * variables must not show in the caller.
 */
#include "ChildProcessCall.h"

#include <QTest>
#include <csignal>
#include <stdexcept>

class ChildProcessCallTest : public QObject {
    Q_OBJECT
private slots:
    void resultComesBackWhole();
    void failingChildGivesNothing_data();
    void failingChildGivesNothing();
    void childLeavesThisProcessAlone();
};

void ChildProcessCallTest::resultComesBackWhole() {
    // More than a pipe holds at once.
    QByteArray large(1024 * 1024 + 7, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    QCOMPARE(ChildProcessCall::run([&] { return large; }), std::optional<QByteArray>(large));
    // An empty result must still arrive as a present value, so it stays distinct from the nullopt
    // that marks failure.
    QCOMPARE(ChildProcessCall::run([] { return QByteArray(); }),
             std::optional<QByteArray>(QByteArray()));
}

void ChildProcessCallTest::failingChildGivesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("throws") << 0;
    QTest::newRow("killed") << 1;
}

void ChildProcessCallTest::failingChildGivesNothing() {
    QFETCH(int, how);
    const auto result = ChildProcessCall::run([how]() -> QByteArray {
        if (how == 0)
            throw std::runtime_error("damaged");
        // SIGKILL cannot be caught, so the lambda never gets past this line.
        std::raise(SIGKILL);
        return "never";
    });
    QVERIFY(!result.has_value());
}

void ChildProcessCallTest::childLeavesThisProcessAlone() {
    int shared = 1;
    const auto result = ChildProcessCall::run([&] {
        shared = 2;
        return QByteArray::number(shared);
    });
    QCOMPARE(result, std::optional<QByteArray>("2"));
    // The callable set `shared` to 2 and its result shows that, yet the caller's variable still
    // holds 1.
    QCOMPARE(shared, 1);
}

QTEST_GUILESS_MAIN(ChildProcessCallTest)
#include "ChildProcessCallTest.moc"
