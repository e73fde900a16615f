/*
 * Tests for finding and mending invoice headers whose totals do not match their lines. Each test
 * builds invoices with `InvoiceFixture`, which gives header rows (`addHeader`) and line rows
 * (`addLine`) per cid. It then drives `check` and `repair` through `CommandLine::run`, or calls
 * `DataRepair` and `RepairCommand` directly. After a repair, `check` must exit 0 and
 * `DataRepair::faults` must be empty. So mending leaves nothing that checking would still report.
 */
#include "DataRepair.h"
#include "CommandLine.h"
#include "Currency.h"
#include "InvoiceFixture.h"
#include "RepairCommand.h"

#include <QTest>

namespace {

// Amounts are given in fen. For example, `money(117)` is 117 fen, the sum of the 100 and 17 used
// on invoice 1's line.
QVariant money(qint64 fen) {
    return QVariant::fromValue(Currency::fromFen(fen));
}

// The command-line options that name the fixture's store.
QStringList storeOptions(const TestStore& store) {
    // `--server` is added only when the fixture has a server URL, so the same tests run against
    // either store.
    QStringList options{QStringLiteral("--data-dir"), store.folder()};
    if (!store.serverUrl().isEmpty())
        options << QStringLiteral("--server") << store.serverUrl();
    return options;
}

// Exit code and captured output of one in-process run. The exit code starts at -1 so an unset
// value never passes as 0 or 1.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runCommand(const TestStore& store, const QStringList& command) {
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The data folder is passed both as an option and as the second argument of
    // `CommandLine::run`.
    r.exitCode = CommandLine::run(storeOptions(store) + command, store.folder(), out, err);
    // Flushed before returning so `out` and `err` hold everything written, not just what the
    // streams had already pushed.
    out.flush();
    err.flush();
    return r;
}

} // namespace

// Headers whose totals differ from their lines, as a crash between the two left them in files
// written before both went into one transaction: `check` reports them, `repair` sets them from
// the lines.
class DataRepairTest : public QObject {
    Q_OBJECT
private slots:
    // Each row sets invoice 1's header figures and capitals, whether it has a line of 100 + 17
    // fen, and whether that is a fault.
    void headerTotals_data() {
        QTest::addColumn<QVariant>("figures");
        QTest::addColumn<QVariant>("capitals");
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<bool>("fault");
        const QVariant none;
        QTest::newRow("lines written, header not") << none << none << true << true;
        // The line sums to 117 fen, but the header keeps 200 fen, so it is a fault.
        QTest::newRow("total of before a change")
            << money(200) << QVariant("贰圆整") << true << true;
        // The figures match the 117 fen, but the capitals do not match the text the "sound" row
        // pairs with 117. That alone makes a fault.
        QTest::newRow("capitals differ") << money(117) << QVariant("壹圆整") << true << true;
        QTest::newRow("sound") << money(117) << QVariant("壹圆壹角柒分") << true << false;
        QTest::newRow("never totalled, no lines") << none << none << false << false;
        // Without lines the total should be zero, so a recorded 500 fen is a fault.
        QTest::newRow("a total without lines") << money(500) << QVariant("伍圆整") << false << true;
    }
    void headerTotals() {
        QFETCH(QVariant, figures);
        QFETCH(QVariant, capitals);
        QFETCH(bool, withLine);
        QFETCH(bool, fault);
        InvoiceFixture f;
        // Invoice 1 varies by row. Invoice 2, added next, is always sound at 50 fen, so it must
        // never appear in `check` output.
        f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("00000001")},
                        {QStringLiteral("小写金额"), figures},
                        {QStringLiteral("大写金额"), capitals}});
        if (withLine)
            f.addLine(1,
                      {{QStringLiteral("金额"), money(100)}, {QStringLiteral("税额"), money(17)}});
        f.addHeader(2, {{QStringLiteral("发票号码"), QStringLiteral("00000002")},
                        {QStringLiteral("小写金额"), money(50)},
                        {QStringLiteral("大写金额"), QStringLiteral("伍角整")}});
        f.addLine(2, {{QStringLiteral("金额"), money(50)}});

        const Run check = runCommand(f.store, {QStringLiteral("check")});
        QCOMPARE(check.exitCode, fault ? 1 : 0);
        QCOMPARE(check.err.contains(QStringLiteral("00000001")), fault);
        QVERIFY(!check.err.contains(QStringLiteral("00000002")));
        // A reported fault must point the user to `fapiao repair`.
        if (fault)
            QVERIFY2(check.err.contains(QStringLiteral("fapiao repair")), qPrintable(check.err));

        // `--yes` skips the prompt. The output reports one recomputed invoice exactly when invoice
        // 1 was at fault, because invoice 2 is never touched.
        const Run repair = runCommand(f.store, {QStringLiteral("repair"), QStringLiteral("--yes")});
        QVERIFY2(repair.exitCode == 0, qPrintable(repair.err));
        QCOMPARE(repair.out.contains(QStringLiteral("重新计算 1 张发票")), fault);
        QVERIFY(DataRepair(f.db()).faults().isEmpty());
        if (fault) {
            // Repaired values come from the lines. For example, 100 + 17 = 117 fen gives 壹圆壹角柒分,
            // and no lines gives 0 fen and 零圆整.
            QCOMPARE(
                f.column(QStringLiteral("title"), QStringLiteral("大写金额")).first(),
                QVariant(withLine ? QStringLiteral("壹圆壹角柒分") : QStringLiteral("零圆整")));
            QCOMPARE(Currency::parse(f.column(QStringLiteral("title"), QStringLiteral("小写金额"))
                                         .first()
                                         .toString()),
                     Currency::fromFen(withLine ? 117 : 0));
        }
        QCOMPARE(runCommand(f.store, {QStringLiteral("check")}).exitCode, 0);
    }

    // A voided invoice is kept as it was voided, even with totals that differ from its lines: no
    // fault to report, and one that would stop the repair of everything else.
    void voidedInvoiceIsLeftAsItWas() {
        // Both invoices get a line of 100 fen. Invoice 1 is voided with 500 fen recorded. Invoice
        // 2 has 500 fen and no capitals.
        InvoiceFixture f;
        for (qint64 cid : {1, 2})
            f.addLine(cid, {{QStringLiteral("金额"), money(100)}});
        f.addHeader(1, {{QStringLiteral("小写金额"), money(500)},
                        {QStringLiteral("大写金额"), QStringLiteral("伍圆整")},
                        {QStringLiteral("作废"), true}});
        f.addHeader(2, {{QStringLiteral("小写金额"), money(500)}});
        const Run repair = runCommand(f.store, {QStringLiteral("repair"), QStringLiteral("--yes")});
        QVERIFY2(repair.exitCode == 0, qPrintable(repair.err));
        QVERIFY2(repair.out.contains(QStringLiteral("重新计算 1 张发票")), qPrintable(repair.out));
        // Only invoice 2 is recomputed, to 100 fen with capitals 壹圆整. The voided invoice keeps
        // 伍圆整.
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("大写金额")),
                 (QVariantList{QStringLiteral("伍圆整"), QStringLiteral("壹圆整")}));
        QCOMPARE(runCommand(f.store, {QStringLiteral("check")}).exitCode, 0);
    }

    // Many faults are counted after the first ones, so the list stays readable.
    void manyFaultsAreCounted() {
        // 25 invoices, each with a line of 100 fen but a header added with no totals, so all 25
        // are faults.
        InvoiceFixture f;
        for (int cid = 1; cid <= 25; ++cid) {
            f.addHeader(cid);
            f.addLine(cid, {{QStringLiteral("金额"), money(100)}});
        }
        const QStringList faults = DataRepair(f.db()).faults();
        // 21 entries are 20 listed faults plus one summary line, which counts the remaining 25 -
        // 20 = 5.
        QCOMPARE(faults.size(), 21);
        QVERIFY2(faults.last().contains(QStringLiteral("另有 5 张")), qPrintable(faults.last()));
        // Mending reports a single line covering all 25, not one per invoice.
        QCOMPARE(DataRepair(f.db()).mend(),
                 QStringList{
                     QStringLiteral("已按明细重新计算 25 张发票的合计金额（大写金额、小写金额）")});
    }

    // An unknown argument must make `RepairCommand::run` return 2. The opener lambda forwards the
    // requested `Creation` to the fixture's store.
    void unknownArgumentIsRefused() {
        InvoiceFixture f;
        QString out, err;
        QTextStream o(&out), e(&err);
        QCOMPARE(RepairCommand::run([&](Database::Creation c) { return f.store.open(c); },
                                    {QStringLiteral("--now")}, o, e),
                 2);
    }
};

QTEST_MAIN(DataRepairTest)
#include "DataRepairTest.moc"
