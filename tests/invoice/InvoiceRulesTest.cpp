/*
 * Data-driven Qt tests for the invoice rules that need no database: an amount written in Chinese
 * capital numerals, a date in year-month-day text, the line amount, tax and tax-exclusive unit
 * price in whole fen, the invoice totals and the notice shown when another workstation or program
 * changed the store. Each *_data slot fills a table and its twin slot fetches one row at a time;
 * QTest runs the twin once per row. QTEST_APPLESS_MAIN runs the class without creating an
 * application object.
 */
#include "AmountInCapitals.h"
#include "ChangeMessage.h"
#include "ChineseDate.h"
#include "DbError.h"
#include "InvoiceTotals.h"
#include "LineArithmetic.h"

#include <QTest>
#include <cmath>
#include <limits>

class InvoiceRulesTest : public QObject {
    Q_OBJECT
private slots:
    void capitals_data();
    void capitals();
    void capitalsOfNonNumbers();
    void chineseDate_data();
    void chineseDate();
    void amount_data();
    void amount();
    void tax_data();
    void tax();
    void unitPrice_data();
    void unitPrice();
    void unitPriceWithRateMinus100IsRefused();
    void hugeAmountIsRefused();
    void totals_data();
    void totals();
    void changeMessage_data();
    void changeMessage();
};

// The rows cover zeros inside a group, which take a single 零 (1005 gives 壹仟零伍), and empty groups
// of four digits around 万 and 亿. They also cover the 整 ending, which is used only when there are
// no fen. Then come amounts beyond sixteen digits, a third decimal and negative amounts. For
// example, 1e16 + 2 is exactly representable as a double, and only its 2 survives once the digit
// above the sixteenth is dropped.
void InvoiceRulesTest::capitals_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    const struct {
        double amount;
        const char* text;
    } rows[] = {
        {0, "零圆整"},
        {0.05, "伍分"},
        {0.1, "壹角整"},
        {0.29, "贰角玖分"},
        {0.55, "伍角伍分"},
        {1, "壹圆整"},
        {1.05, "壹圆零伍分"},
        {1.5, "壹圆伍角整"},
        {10, "壹拾圆整"},
        {10.05, "壹拾圆零伍分"},
        {11, "壹拾壹圆整"},
        {101, "壹佰零壹圆整"},
        {1005, "壹仟零伍圆整"},
        {1050, "壹仟零伍拾圆整"},
        {1010.1, "壹仟零壹拾圆壹角整"},
        {1234.56, "壹仟贰佰叁拾肆圆伍角陆分"},
        {10001, "壹万零壹圆整"},
        {11000, "壹万壹仟圆整"},
        {70000.07, "柒万圆零柒分"},
        {80800, "捌万零捌佰圆整"},
        {100000, "壹拾万圆整"},
        {12345678.9, "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌圆玖角整"},
        {100000000, "壹亿圆整"},
        {100000000.01, "壹亿圆零壹分"},
        {100000001, "壹亿零壹圆整"},
        {100001000, "壹亿壹仟圆整"},
        {100010000, "壹亿零壹万圆整"},
        {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分"},
        {1000000000000, "壹万亿圆整"},
        {1000100000000, "壹万零壹亿圆整"},
        {1000000000000001, "壹仟万亿零壹圆整"},
        // Beyond the table: digits above the sixteenth are dropped.
        {1e16, "零圆整"},
        {1e16 + 2, "贰圆整"},
        // A third decimal rounds the hundredths half up, also into the next yuan.
        {0.125, "壹角叁分"},
        {0.996, "壹圆整"},
        {9.999, "壹拾圆整"},
        // Negative totals come from lines with negative quantities or prices.
        {-1234.56, "负壹仟贰佰叁拾肆圆伍角陆分"},
        {-0.05, "负伍分"},
        {-0.001, "零圆整"},
    };
    // Each row is named by its amount at three decimals, so rows that differ only in the third
    // place, such as 0.125, get distinct tags.
    for (const auto& row : rows)
        QTest::addRow("%s", QByteArray::number(row.amount, 'f', 3).constData())
            << row.amount << QString::fromUtf8(row.text);
}

void InvoiceRulesTest::capitals() {
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountInCapitals(amount), text);
}

// NaN and infinity have no digits to write, so both must give an empty string rather than any
// capitals text.
void InvoiceRulesTest::capitalsOfNonNumbers() {
    QCOMPARE(AmountInCapitals(std::numeric_limits<double>::quiet_NaN()), QString());
    QCOMPARE(AmountInCapitals(std::numeric_limits<double>::infinity()), QString());
}

// Month and day are zero-padded to two digits, and an invalid QDate gives an empty string.
void InvoiceRulesTest::chineseDate_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("single digits padded") << QDate(2008, 9, 5) << QStringLiteral("2008年09月05日");
    QTest::newRow("two digits") << QDate(2008, 12, 25) << QStringLiteral("2008年12月25日");
    QTest::newRow("invalid") << QDate() << QString();
}

void InvoiceRulesTest::chineseDate() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(ChineseDate(date), text);
}

// Amounts are quantity times price rounded to whole fen, with exact halves going to the even fen.
// For example, 3 × 0.333 is 99.9 fen and gives 100. The product 0.125 is 12.5 fen and gives 12,
// while 37.5 gives 38. The large row is 1,000,000 × 99999.99, which is 9,999,999,000,000 fen and
// still fits a qint64.
void InvoiceRulesTest::amount_data() {
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("3 x 0.333") << 3.0 << 0.333 << qint64(100);
    QTest::newRow("tie 12.5 to even") << 1.0 << 0.125 << qint64(12);
    QTest::newRow("tie 37.5 to even") << 1.0 << 0.375 << qint64(38);
    QTest::newRow("negative tie") << -1.0 << 0.125 << qint64(-12);
    // 0.025 is slightly above 0.025 in binary: extended keeps that, double would see 2.5.
    QTest::newRow("extended 0.025") << 1.0 << 0.025 << qint64(3);
    QTest::newRow("empty line") << 0.0 << 0.0 << qint64(0);
    QTest::newRow("large") << 1000000.0 << 99999.99 << qint64(9999999000000);
}

void InvoiceRulesTest::amount() {
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(qint64, fen);
    // The result is compared as a Currency, so the expectation is built from whole fen rather than
    // from a double.
    QCOMPARE(LineArithmetic::amount(quantity, price), Currency::fromFen(fen));
}

void InvoiceRulesTest::tax_data() {
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("fen");
    QTest::newRow("3 x 0.333 at 17") << 3.0 << 17.0 << 0.333 << qint64(17);
    QTest::newRow("no rate") << 3.0 << 0.0 << 0.333 << qint64(0);
    QTest::newRow("no quantity or price") << 0.0 << 17.0 << 0.0 << qint64(0);
    QTest::newRow("from price, not rounded amount") << 1.0 << 17.0 << 0.125 << qint64(2);
    QTest::newRow("tie to even") << 1.0 << 10.0 << 0.25 << qint64(2);
    QTest::newRow("100 at 17") << 1.0 << 17.0 << 100.0 << qint64(1700);
}

void InvoiceRulesTest::tax() {
    QFETCH(double, quantity);
    QFETCH(double, rate);
    QFETCH(double, price);
    QFETCH(qint64, fen);
    QCOMPARE(LineArithmetic::tax(quantity, rate, price), Currency::fromFen(fen));
}

// The price is the tax-inclusive amount divided by 1 + rate / 100. The expected values are held to
// seven decimal places, so 10 / 1.17 gives 8.5470085. A missing rate gives the same results as 17
// in these rows.
void InvoiceRulesTest::unitPrice_data() {
    QTest::addColumn<double>("inclusive");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<double>("price");
    QTest::newRow("117 no rate") << 117.0 << QVariant() << 100.0;
    QTest::newRow("117 at 17") << 117.0 << QVariant(17.0) << 100.0;
    QTest::newRow("10 no rate") << 10.0 << QVariant() << 8.5470085;
    QTest::newRow("10 at 17") << 10.0 << QVariant(17.0) << 8.5470085;
    QTest::newRow("113 at 13") << 113.0 << QVariant(13.0) << 100.0;
    QTest::newRow("10 at 13") << 10.0 << QVariant(13.0) << 8.8495575;
    QTest::newRow("106 at 6") << 106.0 << QVariant(6.0) << 100.0;
    QTest::newRow("10 at 0") << 10.0 << QVariant(0.0) << 10.0;
}

void InvoiceRulesTest::unitPrice() {
    QFETCH(double, inclusive);
    QFETCH(QVariant, rate);
    QFETCH(double, price);
    // A null QVariant in the table means no rate and becomes an empty optional. Any other value is
    // passed as a number, including 0.
    const std::optional<double> r = rate.isNull() ? std::nullopt : std::optional(rate.toDouble());
    QCOMPARE(LineArithmetic::unitPriceFromTaxInclusive(inclusive, r), price);
}

// A rate of -100 makes the divisor 1 + (-100) / 100 equal zero, so the call must throw DbError
// instead of returning a price.
void InvoiceRulesTest::unitPriceWithRateMinus100IsRefused() {
    QVERIFY_THROWS_EXCEPTION(DbError, LineArithmetic::unitPriceFromTaxInclusive(10, -100.0));
}

// A product of 1e300 and 1e10 is far beyond what a 64-bit count of fen can hold, so both the
// amount and the tax must be refused with DbError.
void InvoiceRulesTest::hugeAmountIsRefused() {
    QVERIFY_THROWS_EXCEPTION(DbError, LineArithmetic::amount(1e300, 1e10));
    QVERIFY_THROWS_EXCEPTION(DbError, LineArithmetic::tax(1e300, 17, 1e10));
}

// The sums are given in units of a ten-thousandth of a yuan: 10000 + 1700 units make 1.17. The
// last two rows lie between whole fen. Here 250 units are 2.5 fen and round to the even 2, and
// -350 units are -3.5 fen and round to the even -4.
void InvoiceRulesTest::totals_data() {
    QTest::addColumn<qint64>("amountUnits");
    QTest::addColumn<qint64>("taxUnits");
    QTest::addColumn<QString>("capitals");
    QTest::addColumn<QString>("figures");
    QTest::newRow("no lines") << qint64(0) << qint64(0) << QStringLiteral("零圆整")
                              << QStringLiteral("0.00");
    QTest::newRow("1.00 + 0.17") << qint64(10000) << qint64(1700) << QStringLiteral("壹圆壹角柒分")
                                 << QStringLiteral("1.17");
    QTest::newRow("large") << qint64(1234567890120000) << qint64(3400)
                           << QStringLiteral(
                                  "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分")
                           << QStringLiteral("123456789012.34");
    QTest::newRow("negative") << qint64(-10000) << qint64(-1700) << QStringLiteral("负壹圆壹角柒分")
                              << QStringLiteral("-1.17");
    // Sums of whole fen never have more places; stored values typed by hand may.
    QTest::newRow("half fen to even")
        << qint64(250) << qint64(0) << QStringLiteral("贰分") << QStringLiteral("0.02");
    QTest::newRow("negative half fen to even")
        << qint64(-350) << qint64(0) << QStringLiteral("负肆分") << QStringLiteral("-0.04");
}

void InvoiceRulesTest::totals() {
    QFETCH(qint64, amountUnits);
    QFETCH(qint64, taxUnits);
    QFETCH(QString, capitals);
    QFETCH(QString, figures);
    // fromSums adds the amount and tax sums. It then gives the total both as capitals and as
    // figures with two decimals.
    const InvoiceTotals totals =
        InvoiceTotals::fromSums(Currency::fromUnits(amountUnits), Currency::fromUnits(taxUnits));
    QCOMPARE(totals.capitals, capitals);
    QCOMPARE(totals.figures, figures);
}

// In these rows kind 0 means added, 1 saved and 2 deleted. An invoice change with an empty number
// reads as a deletion even when the kind is saved. Changes to other known tables name the table,
// an unknown table gives the general notice, and an empty table name gives the other-program
// wording.
void InvoiceRulesTest::changeMessage_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("words");
    const QVariant cid = qint64(7);
    QTest::newRow("invoice added") << "title" << cid << 0 << "12345678"
                                   << "另一台电脑增加了发票 12345678";
    QTest::newRow("invoice saved") << "title" << cid << 1 << "12345678"
                                   << "另一台电脑保存了发票 12345678";
    QTest::newRow("invoice deleted") << "title" << cid << 2 << ""
                                     << "另一台电脑删除了一张发票";
    QTest::newRow("saved, then gone") << "title" << cid << 1 << ""
                                      << "另一台电脑删除了一张发票";
    QTest::newRow("lines") << "detail" << QVariant(qint64(3)) << 0 << ""
                           << "另一台电脑修改了发票的货物行";
    QTest::newRow("buyers imported") << "购货单位" << QVariant() << 0 << ""
                                     << "另一台电脑修改了购货单位";
    QTest::newRow("seller") << "销货单位" << QVariant("某公司") << 1 << ""
                            << "另一台电脑修改了销货单位";
    QTest::newRow("goods") << "SP" << QVariant(qint64(1)) << 2 << ""
                           << "另一台电脑修改了商品目录";
    QTest::newRow("another table") << "fpdz" << QVariant() << 1 << ""
                                   << "另一台电脑修改了数据";
    QTest::newRow("the local file") << "" << QVariant() << 1 << ""
                                    << "另一个程序修改了数据";
    // On the local file, what another program changed as the lists read again tell it.
    QTest::newRow("file: invoice saved") << "title" << cid << 1 << "12345678"
                                         << "另一个程序保存了发票 12345678";
    QTest::newRow("file: buyer added") << "购货单位" << QVariant(qint64(9)) << 0 << ""
                                       << "另一个程序修改了购货单位";
}

void InvoiceRulesTest::changeMessage() {
    QFETCH(QString, table);
    QFETCH(QVariant, key);
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, words);
    // Rows whose tag starts with "file:" are reported as coming from another program, and all
    // other rows as coming from another workstation.
    const auto from = QString(QTest::currentDataTag()).startsWith("file:")
                          ? ChangeMessage::From::OtherProgram
                          : ChangeMessage::From::OtherDesk;
    // The braces build the StoreChange from the table, the key and the integer kind cast to
    // StoreChange::Kind.
    QCOMPARE(ChangeMessage::text({table, key, StoreChange::Kind(kind)}, number, from), words);
}

QTEST_APPLESS_MAIN(InvoiceRulesTest)
#include "InvoiceRulesTest.moc"
