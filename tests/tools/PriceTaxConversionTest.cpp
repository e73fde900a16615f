/*
 * Checks the price-tax conversion through its entry points. Table rows drive convertText with a
 * rate and a direction and compare either the result text or the DbError message. A separate test
 * pins the factor and outputText's separator handling. Further rows run CalcCommand::run on
 * captured streams, checking exit status, standard output and the start of the error text.
 */
#include "PriceTaxConversion.h"
#include "CalcCommand.h"
#include "DbError.h"
#include "TaxRates.h"

#include <QTest>

using Direction = PriceTaxConversion::Direction;

class PriceTaxConversionTest : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void factorIsTheExtendedValue();
    void commandLine_data();
    void commandLine();
};

void PriceTaxConversionTest::conversions_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("direction"); // 1: to net, 2: to gross
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("expected"); // result text or error text
    const auto row = [](const char* name, const char* in, int dir, const char* out,
                        double rate = 17) {
        QTest::newRow(name) << QString::fromUtf8(in) << dir << rate << QString::fromUtf8(out);
    };
    row("117 net", "117", 1, "100");
    // 100 / 1.17 = 85.470085470085..., kept as 85470085470 units of 10^-9 and printed without its
    // trailing zero.
    row("100 net", "100", 1, "85.47008547");
    // 1 / 1.17 gives 854700854.7 units, rounded up to 854700855.
    row("1 net", "1", 1, "0.854700855");
    row("0 net", "0", 1, "0");
    row("negative net", "-100", 1, "-85.47008547");
    row("100 gross", "100", 2, "117");
    row("12345.67 gross", "12345.67", 2, "14444.4339");
    row("1 gross", "1", 2, "1.17");
    // 10000000 / 1.17 = 8547008.547008547...; seven integer digits leave room for eight decimals
    // within 15 significant digits.
    row("15 digits kept", "10000000", 1, "8547008.54700855");
    // 0.00001 / 1.17 is 8547.0085... units, rounded to 8547; the exponent -6 is below -4, so the E
    // form is used.
    row("exponent form", "0.00001", 1, "8.547E-6");
    // -0.0000000001 / 1.17 is about -0.085 units, which rounds to the integer 0 and prints with no
    // sign.
    row("tiny rounds to 0", "-0.0000000001", 1, "0");
    row("blanks, plus, exponent input", "  +1.17E2 ", 1, "100");
    row("separator without digits after", "117.", 1, "100");
    row("fraction only", ".117", 1, "0.1");
    row("blanks only", "   ", 1, "'   ' is not a valid floating point value");
    row("group separator", "1,000", 1, "'1,000' is not a valid floating point value");
    row("letters", "12a", 2, "'12a' is not a valid floating point value");
    // 1e5000 exceeds the largest extended value, so from_chars reports it out of range.
    row("beyond extended", "1e5000", 2, "'1e5000' is not a valid floating point value");
    // 10791345284 / 1.17 is about 9223372037.6, a count of about 9.2233720376e18, which passes
    // 2^63; one less stays just under it.
    row("count overflows net", "10791345284", 1, "Invalid floating point operation");
    row("largest net", "10791345283", 1, "9223372036.75214");
    // 7883223964 * 1.17 is about 9223372037.9, again a count beyond 2^63.
    row("count overflows gross", "7883223964", 2, "Invalid floating point operation");
    row("13 percent", "113", 1, "100", 13);
    row("6 percent gross", "100", 2, "106", 6);
    row("typed 5.5 percent", "105.5", 1, "100", 5.5);
}

void PriceTaxConversionTest::conversions() {
    QFETCH(QString, input);
    QFETCH(int, direction);
    QFETCH(double, rate);
    QFETCH(QString, expected);
    QString actual;
    try {
        actual = PriceTaxConversion::convertText(
            input, direction == 1 ? Direction::ToNet : Direction::ToGross,
            PriceTaxConversion::factorForRate((long double)rate));
    } catch (const DbError& e) {
        actual = e.message();
    }
    QCOMPARE(actual, expected);
}

void PriceTaxConversionTest::factorIsTheExtendedValue() {
    // 117 and 100 are exact in extended precision and the division is correctly rounded, so the
    // result equals the literal 1.17L bit for bit.
    QVERIFY(PriceTaxConversion::factorForRate(TaxRates::DefaultPercent) == 1.17L);
    QCOMPARE(PriceTaxConversion::outputText(1234.5L, u','), QStringLiteral("1234,5"));
}

void PriceTaxConversionTest::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("values in order") << QStringList{"to-net", "117", "234"} << 0 << "100\n200\n"
                                     << "";
    // "-100" does not start with "--", so it is a value either way; the row shows that "--" is
    // accepted and dropped.
    QTest::newRow("negative after --")
        << QStringList{"to-gross", "--rate", "13", "--", "-100", "1"} << 0 << "-113\n1.13\n"
        << "";
    QTest::newRow("one bad value") << QStringList{"to-net", "x", "117"} << 1 << "100\n"
                                   << "'x' is not a valid floating point value\n";
    // The expected text is only the start of TaxRates' refusal, which the usage text follows,
    // hence the prefix comparison below.
    QTest::newRow("bad rate") << QStringList{"to-net", "--rate", "abc", "1"} << 2 << ""
                              << "税率“abc”无效";
    QTest::newRow("no direction") << QStringList{"117"} << 2 << ""
                                  << "用法";
    QTest::newRow("no values") << QStringList{"to-net"} << 2 << ""
                               << "用法";
}

void PriceTaxConversionTest::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QString outText, errText;
    QTextStream outStream(&outText), errStream(&errText);
    QCOMPARE(CalcCommand::run(args, outStream, errStream), status);
    // QTextStream buffers its output, so the strings hold the full text only after flushing.
    outStream.flush();
    errStream.flush();
    QCOMPARE(outText, out);
    // An empty expectation demands no error output at all. Otherwise only the start is compared,
    // so the usage text appended after an error need not be spelled out.
    QVERIFY2(err.isEmpty() ? errText.isEmpty() : errText.startsWith(err), qPrintable(errText));
}

QTEST_MAIN(PriceTaxConversionTest)
#include "PriceTaxConversionTest.moc"
