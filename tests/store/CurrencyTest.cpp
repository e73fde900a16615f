/*
 * Tests Currency, a fixed-point amount held as a qint64 count of ten-thousandths of a yuan, so
 * "12" is 120000 units. The rows cover parsing text with rounding at the fifth decimal, plain and
 * two-decimal formatting, conversion from double, sums, differences and negation near the qint64
 * limits, and stored amounts read through ValueCodec. Every case past the range must throw DbError
 * rather than wrap around.
 */
#include "Currency.h"
#include "DbError.h"
#include "ValueCodec.h"

#include <QTest>
#include <limits>

class CurrencyTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("blanks and plus") << " +1.5 " << true << qint64(15000);
        QTest::newRow("two decimals") << "0.01" << true << qint64(100);
        QTest::newRow("point only after") << "3." << true << qint64(30000);
        QTest::newRow("point only before") << "-.5" << true << qint64(-5000);
        // The fifth decimal decides the rounding: 0.00005 becomes 1 unit, while 0.000049999 stays
        // at 0.
        QTest::newRow("fifth place rounds up") << "0.00005" << true << qint64(1);
        QTest::newRow("fifth place rounds down") << "0.000049999" << true << qint64(0);
        // Rounding can carry into the yuan: 0.99995 rounds to 1.0000, that is 10000 units.
        QTest::newRow("carry into yuan") << "0.99995" << true << qint64(10000);
        QTest::newRow("negative half") << "-0.00005" << true << qint64(-1);
        // 922337203685476 × 10000 = 9223372036854760000, still below the qint64 maximum of
        // 9223372036854775807.
        QTest::newRow("largest yuan") << "922337203685476" << true << qint64(9223372036854760000);
        // The maximum qint64 read as four decimals is 922337203685477.5807; one unit more in the
        // next row no longer fits.
        QTest::newRow("largest amount")
            << "922337203685477.5807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("just too large") << "922337203685477.5808" << false << qint64(0);
        QTest::newRow("far too large") << "9223372036854776" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("point only") << "." << false << qint64(0);
        QTest::newRow("comma") << "1,5" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        const auto c = Currency::parse(text);
        QCOMPARE(c.has_value(), valid);
        if (valid)
            QCOMPARE(c->units(), units);
    }

    void format_data() {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("fixed2");
        // plain drops trailing zeros; fixed2 always shows two decimals.
        QTest::newRow("zero") << qint64(0) << "0"
                              << "0.00";
        QTest::newRow("one and a half") << qint64(15000) << "1.5"
                                        << "1.50";
        QTest::newRow("smallest") << qint64(1) << "0.0001"
                                  << "0.00";
        // toFixed2 rounds halves away from zero: 50 units (0.005) gives 0.01 and −50 gives −0.01.
        QTest::newRow("half fen up") << qint64(50) << "0.005"
                                     << "0.01";
        QTest::newRow("negative half fen") << qint64(-50) << "-0.005"
                                           << "-0.01";
        // −49 units rounds to zero and is shown as 0.00 without a minus sign.
        QTest::newRow("tiny negative") << qint64(-49) << "-0.0049"
                                       << "0.00";
        // The lowest value still formats: its four decimals .5808 round down to .58 at two places.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808"
                                << "-922337203685477.58";
    }
    void format() {
        QFETCH(qint64, units);
        QFETCH(QString, plain);
        QFETCH(QString, fixed2);
        const Currency c = Currency::fromUnits(units);
        QCOMPARE(c.toPlainString(), plain);
        QCOMPARE(c.toFixed2(), fixed2);
        // The plain text is parsed back to check that nothing is lost; the round trip is not
        // checked for the lowest value.
        if (units != std::numeric_limits<qint64>::min())
            QCOMPARE(Currency::parse(plain)->units(), units);
    }

    void fromDouble_data() {
        QTest::addColumn<double>("yuan");
        QTest::addColumn<qint64>("units");
        QTest::newRow("binary just below half") << 1.00005 << qint64(10001);
        // 1.005 must give exactly 10050 units.
        QTest::newRow("price") << 1.005 << qint64(10050);
        QTest::newRow("negative") << -2.5 << qint64(-25000);
    }
    void fromDouble() {
        QFETCH(double, yuan);
        QFETCH(qint64, units);
        QCOMPARE(Currency::fromDouble(yuan).units(), units);
    }

    void fromDoubleRefusesWhatIsNoAmount() {
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Currency::fromDouble(std::numeric_limits<double>::infinity()));
        // 1e16 yuan would be 1e20 units, beyond qint64, so it is refused like NaN and infinity.
        QVERIFY_THROWS_EXCEPTION(DbError, Currency::fromDouble(1e16));
    }

    // Sums and differences at the ends of the range: exact up to the edge, an error past it.
    void arithmeticAtTheLimits_data() {
        QTest::addColumn<char>("op"); // '+', '-' or 'n' (negation of a)
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("result");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("sum reaches the top") << '+' << max - 1 << qint64(1) << true << max;
        QTest::newRow("sum one past the top") << '+' << max << qint64(1) << false << qint64(0);
        QTest::newRow("two halves past the top")
            << '+' << max / 2 + 1 << max / 2 + 1 << false << qint64(0);
        QTest::newRow("sum reaches the bottom") << '+' << min + 1 << qint64(-1) << true << min;
        QTest::newRow("sum one past the bottom") << '+' << min << qint64(-1) << false << qint64(0);
        // Adding values of opposite sign cannot leave the range: max + min = −1.
        QTest::newRow("opposite signs never overflow") << '+' << max << min << true << qint64(-1);
        QTest::newRow("difference past the top") << '-' << max << qint64(-1) << false << qint64(0);
        QTest::newRow("difference past the bottom")
            << '-' << min << qint64(1) << false << qint64(0);
        // −1 − max equals min exactly, so the difference lands on the bottom edge without error.
        QTest::newRow("difference at the bottom") << '-' << qint64(-1) << max << true << min;
        // −min would be 9223372036854775808, one more than max, so negating the lowest value must
        // fail; negating max gives min + 1 and fits.
        QTest::newRow("negating the lowest") << 'n' << min << qint64(0) << false << qint64(0);
        QTest::newRow("negating the highest") << 'n' << max << qint64(0) << true << -max;
    }

    void arithmeticAtTheLimits() {
        QFETCH(char, op);
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(bool, fits);
        QFETCH(qint64, result);
        const Currency x = Currency::fromUnits(a), y = Currency::fromUnits(b);
        // Sums go through += so that both the compound and, in the fitting case, the binary + form
        // are checked.
        const auto compute = [&] {
            if (op == 'n')
                return -x;
            if (op == '-')
                return x - y;
            Currency sum = x;
            sum += y;
            return sum;
        };
        if (fits) {
            QCOMPARE(compute().units(), result);
            if (op == '+')
                QCOMPARE((x + y).units(), result);
            return;
        }
        try {
            compute();
            QFAIL("no error past the range");
        } catch (const DbError& e) {
            // The error must name the range and show the left operand in plain form.
            QVERIFY2(e.message().contains(QStringLiteral("超出了金额的范围")) &&
                         e.message().contains(x.toPlainString()),
                     qPrintable(e.message()));
        }
    }

    // Stored amounts as the engine hands them back: whole numbers, reals and text.
    void storedAmountsAtTheEdgeOfTheRange_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("fits");
        // Stored whole numbers are yuan: with Scale 10000, largest is 922337203685477, and each
        // value is multiplied by Scale on reading.
        const qint64 largest = std::numeric_limits<qint64>::max() / Currency::Scale;
        QTest::newRow("largest whole") << QVariant(largest) << true;
        QTest::newRow("smallest whole") << QVariant(-largest) << true;
        // largest + 1 times Scale passes max; −largest − 1 times Scale is −9223372036854780000,
        // below min, so both edges are refused.
        QTest::newRow("one above") << QVariant(largest + 1) << false;
        QTest::newRow("one below") << QVariant(-largest - 1) << false;
        // 10^15 yuan is refused in whichever form the engine returns it: integer, real or text.
        QTest::newRow("10^15 whole") << QVariant(qint64(1'000'000'000'000'000)) << false;
        QTest::newRow("10^15 real") << QVariant(1e15) << false;
        QTest::newRow("10^15 text") << QVariant(QStringLiteral("1000000000000000")) << false;
        // 2^63 does not fit a qint64 at all, so the unsigned value must be refused rather than
        // taken as negative.
        QTest::newRow("unsigned beyond") << QVariant(quint64(1) << 63) << false;
    }

    void storedAmountsAtTheEdgeOfTheRange() {
        QFETCH(QVariant, stored);
        QFETCH(bool, fits);
        if (fits)
            QCOMPARE(
                ValueCodec::fromStorage(stored, ColumnType::Currency).value<Currency>().units(),
                stored.toLongLong() * Currency::Scale);
        else
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     ValueCodec::fromStorage(stored, ColumnType::Currency));
    }
};

QTEST_GUILESS_MAIN(CurrencyTest)
#include "CurrencyTest.moc"
