/*
 * Tests the void, unvoid and credit commands against an InvoiceFixture database, checking exit
 * codes, printed text, the questions asked and the stored rows. The run helper passes each command
 * a confirmation callback that records every question and gives them all the same answer. runVoid
 * calls voidInvoice directly because it takes no callback. The tests expect code 2 for a usage
 * error, 1 when a question is declined, and 0 on success.
 */
#include "InvoiceStateCommand.h"
#include "Currency.h"
#include "DbError.h"
#include "InvoiceFixture.h"
#include "InvoicePrintSource.h"
#include "InvoiceVoid.h"

#include <QTest>

namespace {

// The outcome of one command call: its exit code, everything written to out and err, and each
// question put to the confirmation callback, in the order asked.
struct Run {
    int code = 0;
    QString out;
    QString err;
    QStringList asked;
};

using Command = int (*)(QSqlDatabase, const QStringList&, const InvoiceStateCommand::Confirm&,
                        QTextStream&, QTextStream&);

// Every question is recorded and gets the same answer. With answer false, every confirmation the
// command asks for is declined.
Run run(QSqlDatabase db, Command command, const QStringList& args, bool answer = true) {
    Run r;
    QTextStream out(&r.out), err(&r.err);
    r.code = command(
        db, args,
        [&](const QString& question) {
            r.asked << question;
            return answer;
        },
        out, err);
    return r;
}

// voidInvoice takes no confirmation callback, so asked always stays empty here.
Run runVoid(QSqlDatabase db, const QStringList& args) {
    Run r;
    QTextStream out(&r.out), err(&r.err);
    r.code = InvoiceStateCommand::voidInvoice(db, args, out, err);
    return r;
}

} // namespace

class InvoiceStateCommandTest : public QObject {
    Q_OBJECT
private slots:
    void wrongArgumentsShowTheUsage_data();
    void wrongArgumentsShowTheUsage();
    void voidAndUnvoid();
    void creditAsksBeforeASecondOne();
};

void InvoiceStateCommandTest::wrongArgumentsShowTheUsage_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("void without reason") << "void" << QStringList{"--invoice", "1001"};
    QTest::newRow("void with empty reason")
        << "void" << QStringList{"--invoice", "1001", "--reason", ""};
    QTest::newRow("void unknown option")
        << "void" << QStringList{"--invoice", "1001", "--reason", "x", "--force", "1"};
    QTest::newRow("unvoid without invoice") << "unvoid" << QStringList{"--yes"};
    QTest::newRow("credit without number") << "credit" << QStringList{"--invoice", "1001"};
}

void InvoiceStateCommandTest::wrongArgumentsShowTheUsage() {
    QFETCH(QString, command);
    QFETCH(QStringList, args);
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("1001")}});
    // The row's command name picks the entry point; anything other than void or unvoid goes to
    // credit.
    const Run r = command == u"void"     ? runVoid(f.db(), args)
                  : command == u"unvoid" ? run(f.db(), InvoiceStateCommand::unvoid, args)
                                         : run(f.db(), InvoiceStateCommand::credit, args);
    // A usage error must leave the data untouched: invoice 1 is still not voided and title still
    // holds its single row.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("用法: fapiao ") + command), qPrintable(r.err));
    QVERIFY(!InvoiceVoid(f.db()).isVoided(1));
    QCOMPARE(f.count("title"), 1);
}

void InvoiceStateCommandTest::voidAndUnvoid() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("1001")}});
    Run r = runVoid(f.db(), {"--invoice", "1001", "--reason", "重复开票", "--date", "2026-12-01"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("发票 1001 已作废。\n"));
    QVERIFY(InvoiceVoid(f.db()).isVoided(1));
    // Once voided, the invoice can no longer be loaded for printing; fromDatabase throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, InvoicePrintSource::fromDatabase(f.db(), 1));

    // Without --yes, unvoid asks exactly one question. The false answer gives code 1 and the
    // invoice stays voided.
    r = run(f.db(), InvoiceStateCommand::unvoid, {"--invoice", "1001"}, false);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.asked, QStringList{InvoiceVoid::unvoidQuestion(QStringLiteral("1001"))});
    QVERIFY(InvoiceVoid(f.db()).isVoided(1));
    // --yes skips the question, so the false answer is never consulted and the unvoid goes
    // through.
    r = run(f.db(), InvoiceStateCommand::unvoid, {"--invoice", "1001", "--yes"}, false);
    QCOMPARE(r.code, 0);
    QVERIFY(r.asked.isEmpty());
    QVERIFY(!InvoiceVoid(f.db()).isVoided(1));
    // This would throw if the invoice were still voided.
    InvoicePrintSource::fromDatabase(f.db(), 1); // prints again
}

void InvoiceStateCommandTest::creditAsksBeforeASecondOne() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("1001")}});
    f.addLine(1, {{QStringLiteral("数量"), 2.0},
                  {QStringLiteral("金额"), QVariant::fromValue(Currency::fromFen(500))}});
    // The first credit asks nothing. The new invoice becomes cid 2, and its line quantity is
    // negated from 2 to -2.
    Run r = run(f.db(), InvoiceStateCommand::credit, {"--invoice", "1001", "--number", "2001"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.asked.isEmpty());
    QCOMPARE(f.column("detail", "数量", "cid = 2"), QVariantList{-2.0});

    // A second credit of the same invoice asks first. Declining gives code 1 and adds no title
    // row.
    r = run(f.db(), InvoiceStateCommand::credit, {"--invoice", "1001", "--number", "2002"}, false);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.asked.size(), 1);
    QCOMPARE(f.count("title"), 2);
    // A number in use is asked about too, as in the window.
    r = run(f.db(), InvoiceStateCommand::credit, {"--invoice", "1001", "--number", "2001"});
    // Number 2001 triggers two questions. The second one is about the duplicate number. Both are
    // answered yes, so a third title row is added.
    QCOMPARE(r.code, 0);
    QCOMPARE(r.asked.size(), 2);
    QCOMPARE(r.asked[1], QStringLiteral("发票号码 2001 已存在，是否继续？"));
    QCOMPARE(f.count("title"), 3);
}

QTEST_GUILESS_MAIN(InvoiceStateCommandTest)
#include "InvoiceStateCommandTest.moc"
