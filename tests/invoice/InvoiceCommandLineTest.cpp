/*
 * Drives the command-line capitals and list commands against in-memory text streams, checking the
 * exit code, standard output and error text together. The capitals cases pin the printed capitals
 * for sample amounts. They also check that bad arguments give exit 1, no output and an error
 * naming the offending argument. The list cases build three headers through InvoiceFixture: one
 * full, one partial and one with only its cid. They compare the tab-separated lines printed for
 * the search, sort and descending options.
 */
#include "InvoiceCommandLine.h"
#include "Currency.h"
#include "InvoiceFixture.h"

#include <QTest>

class InvoiceCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void capitals();
    void capitalsRefusesNonNumbers_data();
    void capitalsRefusesNonNumbers();
    void list_data();
    void list();
    void listRefusesBadArguments_data();
    void listRefusesBadArguments();
};

void InvoiceCommandLineTest::capitals() {
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(InvoiceCommandLine::capitals({"1234.56", "0", "-10.05"}, o, e), 0);
    // 1234.56 prints with 角 and 分, 0 prints as 零圆整, and -10.05 gets a leading 负 with 零 for its
    // empty 角 place; each result is on its own line.
    QCOMPARE(out, QStringLiteral("壹仟贰佰叁拾肆圆伍角陆分\n零圆整\n负壹拾圆零伍分\n"));
    QCOMPARE(err, QString());
}

void InvoiceCommandLineTest::capitalsRefusesNonNumbers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("word") << QStringList{"1", "abc"} << QStringLiteral("abc");
    QTest::newRow("comma decimal") << QStringList{"1,5"} << QStringLiteral("1,5");
    QTest::newRow("infinity") << QStringList{"inf"} << QStringLiteral("inf");
    // Sixteen digits before the point are out of range; the error must mention 舍去, and the valid 1
    // before it must still print nothing.
    QTest::newRow("beyond sixteen digits")
        << QStringList{"1", "10000000000000000"} << QStringLiteral("舍去");
    // With no arguments the error names the command itself.
    QTest::newRow("none") << QStringList{} << QStringLiteral("capitals");
}

void InvoiceCommandLineTest::capitalsRefusesNonNumbers() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(InvoiceCommandLine::capitals(arguments, o, e), 1);
    // Output stays empty even when the first arguments are valid, so every argument is checked
    // before anything is printed.
    QCOMPARE(out, QString());
    QVERIFY2(err.contains(named), qPrintable(err));
}

void InvoiceCommandLineTest::list_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");
    // The fields are cid, number, date, buyer, amount and the received flag. The 11700-fen amount
    // prints as 117.00, and null columns print empty, so header 3 shows only its cid.
    const QString one = QStringLiteral("1\t001\t2008-09-05\t张三公司\t117.00\tTrue");
    const QString two = QStringLiteral("2\t002\t\t李四公司\t\tFalse");
    const QString three = QStringLiteral("3\t\t\t\t\t");
    QTest::newRow("everything, newest first") << QStringList{} << QStringList{three, two, one};
    QTest::newRow("search") << QStringList{"--search", "公司"} << QStringList{two, one};
    // An empty search text still drops header 3, whose searched columns are all null.
    QTest::newRow("empty search skips all-null")
        << QStringList{"--search", ""} << QStringList{two, one};
    // Buyer names sort by pinyin, so 李四公司 comes before 张三公司, and header 3's null name comes first.
    QTest::newRow("sort pinyin") << QStringList{"--sort", "购货单位名称"}
                                 << QStringList{three, two, one};
    QTest::newRow("sort descending")
        << QStringList{"--search", "公司", "--sort", "购货单位名称", "--desc"}
        << QStringList{one, two};
}

void InvoiceCommandLineTest::list() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("发票号码"), QStringLiteral("001")},
                    {QStringLiteral("开票日期"), QDate(2008, 9, 5)},
                    {QStringLiteral("购货单位名称"), QStringLiteral("张三公司")},
                    {QStringLiteral("小写金额"), QVariant::fromValue(Currency::fromFen(11700))},
                    {QStringLiteral("是否收款"), true}});
    f.addHeader(2, {{QStringLiteral("发票号码"), QStringLiteral("002")},
                    {QStringLiteral("购货单位名称"), QStringLiteral("李四公司")},
                    {QStringLiteral("是否收款"), false}});
    f.addHeader(3);
    QString out, err;
    QTextStream o(&out), e(&err);
    // Each row of the data table gets fresh fixture headers, so sorting and search see the same
    // three rows every time.
    QCOMPARE(InvoiceCommandLine::list(f.db(), arguments, o, e), 0);
    QCOMPARE(err, QString());
    QCOMPARE(out, lines.join(u'\n') + u'\n');
}

void InvoiceCommandLineTest::listRefusesBadArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown option") << QStringList{"--all"} << QStringLiteral("--all");
    QTest::newRow("search without text") << QStringList{"--search"} << QStringLiteral("--search");
    QTest::newRow("desc alone") << QStringList{"--desc"} << QStringLiteral("--desc");
    QTest::newRow("unknown column") << QStringList{"--sort", "颜色"} << QStringLiteral("颜色");
    // 位数 is expected to be a known column that cannot be sorted on, unlike 颜色, which is refused as
    // unknown.
    QTest::newRow("unsortable column") << QStringList{"--sort", "位数"} << QStringLiteral("位数");
}

void InvoiceCommandLineTest::listRefusesBadArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    InvoiceFixture f;
    f.addHeader(1);
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(InvoiceCommandLine::list(f.db(), arguments, o, e), 1);
    QCOMPARE(out, QString());
    QVERIFY2(err.contains(named), qPrintable(err));
}

QTEST_MAIN(InvoiceCommandLineTest)
#include "InvoiceCommandLineTest.moc"
