/*
 * Runs the command line's print path end to end on an InvoiceFixture store. It reads the resulting
 * PDF back as text through the external pdftotext tool, so the checks see the text a reader of the
 * file would get. Font substitutions are installed once in initTestCase, before the printing test
 * runs.
 */
#include "CommandLine.h"
#include "FontSubstitutions.h"
#include "InvoiceFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// The exit status is not checked, so if pdftotext cannot run this returns an empty string and the
// text assertions that use it fail.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class PrintCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    // "print --layout xsqd --search" prints the sales list of every invoice found into one PDF;
    // a search that finds nothing says so, as the batch window does, and writes nothing.
    void salesListsOfASearch() {
        InvoiceFixture f;
        const QStringList buyers = {QStringLiteral("甲方贸易公司"), QStringLiteral("乙方科技公司"),
                                    QStringLiteral("丙方个人")};
        // The buyers of invoices 1 and 2 contain 公司 and the third's does not, so a search for 公司
        // finds exactly two invoices.
        for (int cid = 1; cid <= 3; ++cid) {
            f.addHeader(cid, {{"发票号码", QStringLiteral("0000000%1").arg(cid)},
                              {"购货单位名称", buyers[cid - 1]},
                              {"小写金额", "113.00"}});
            f.addLine(cid, {{"货物应税名称", QStringLiteral("货物%1号").arg(cid)},
                            {"数量", 1},
                            {"单价", 100},
                            {"金额", 100},
                            {"税率", 13},
                            {"税额", 13}});
        }
        const QString pdf = f.store.folder() + QStringLiteral("/lists.pdf");
        // Each call reuses the same PDF path and appends the program's standard output to out; it
        // returns the exit code.
        const auto print = [&](const QString& search, QString& out) {
            QString err;
            QTextStream o(&out), e(&err);
            return CommandLine::run({"--data-dir", f.store.folder(), "print", "--layout", "xsqd",
                                     "--search", search, "--pdf", pdf},
                                    f.store.folder(), o, e);
        };
        QString out;
        QCOMPARE(print(QStringLiteral("公司"), out), 0);
        const QString text = pdfText(pdf);
        // One page subtotal per printed sales list: two found invoices give a count of 2, and the
        // third invoice's goods must be absent.
        QCOMPARE(text.count(QStringLiteral("本页小计")), 2);
        QVERIFY(text.contains(QStringLiteral("货物1号")) &&
                text.contains(QStringLiteral("货物2号")));
        QVERIFY(!text.contains(QStringLiteral("货物3号")));

        // The first PDF is removed so that the check below shows the empty search wrote no file at
        // all.
        QFile::remove(pdf);
        out.clear();
        QCOMPARE(print(QStringLiteral("无此单位"), out), 1);
        QCOMPARE(out, QStringLiteral("没有要打印的发票。\n"));
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

QTEST_MAIN(PrintCommandLineTest)
#include "PrintCommandLineTest.moc"
