/*
 * Tests DateText, which reads dates typed by users in fixed forms or in the locale's short form,
 * and reads dates stored in a date column in the shapes other programs leave there. Each parsed
 * value is compared as an optional, with an invalid QDate standing for a refusal. The stored forms
 * are also run through ValueCodec::fromStorage, which must return the same date or throw DbError,
 * and SqlDialect::dateParameter must accept typed text or throw with the text quoted.
 */
#include "DateText.h"
#include "DbError.h"
#include "SqlDialect.h"
#include "ValueCodec.h"

#include <QDateTime>
#include <QTest>

// Dates typed by users: the fixed forms, the locale's short form, and what is refused.
class DateTextTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void shortTextReadsBack_data();
    void shortTextReadsBack();
    void dialectQuotesRefusedText();
    void storedForms_data();
    void storedForms();
};

void DateTextTest::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("expected"); // invalid: refused
    QTest::newRow("iso") << "2026-03-05"
                         << "C" << QDate(2026, 3, 5);
    QTest::newRow("short iso") << "2026-3-5"
                               << "C" << QDate(2026, 3, 5);
    QTest::newRow("slashes") << " 2026/3/5 "
                             << "C" << QDate(2026, 3, 5);
    QTest::newRow("chinese") << "2026年3月5日"
                             << "C" << QDate(2026, 3, 5);
    QTest::newRow("zh_CN short form") << "2026/03/05"
                                      << "zh_CN" << QDate(2026, 3, 5);
    QTest::newRow("en_US short form, four-digit year") << "3/5/2026"
                                                       << "en_US" << QDate(2026, 3, 5);
    QTest::newRow("dots") << "2026.3.5"
                          << "C" << QDate(2026, 3, 5);
    // The separators must agree; 2026-3/5 mixes two kinds and is refused.
    QTest::newRow("mixed separators") << "2026-3/5"
                                      << "C" << QDate();
    // A calendar check follows the pattern match: February 30th is refused.
    QTest::newRow("no such day") << "2026-02-30"
                                 << "C" << QDate();
    QTest::newRow("empty") << ""
                           << "zh_CN" << QDate();
    QTest::newRow("words") << "三月五日"
                           << "zh_CN" << QDate();
}

void DateTextTest::parse() {
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(QDate, expected);
    // value_or turns a refusal into an invalid QDate so both kinds of row compare the same way.
    QCOMPARE(DateText::parse(text, QLocale(locale)).value_or(QDate()), expected);
}

void DateTextTest::shortTextReadsBack_data() {
    QTest::addColumn<QString>("locale");
    // de_DE is included to cover a locale whose short form puts the day first.
    for (const char* name : {"C", "zh_CN", "en_US", "de_DE"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void DateTextTest::shortTextReadsBack() {
    QFETCH(QString, locale);
    const QLocale l(locale);
    // Day 31 cannot be a month, so a short form read back in the wrong order cannot give the same
    // date.
    const QDate day(2026, 12, 31);
    const QString text = DateText::toShortText(day, l);
    // No Latin letters allowed, so no locale's short text may contain a month name.
    QVERIFY2(!text.contains(QRegularExpression("[A-Za-z]")), qPrintable(text));
    QCOMPARE(DateText::parse(text, l).value_or(QDate()), day);
}

void DateTextTest::dialectQuotesRefusedText() {
    QCOMPARE(SqlDialect().dateParameter("2026/1/31").toDate(), QDate(2026, 1, 31));
    try {
        SqlDialect().dateParameter("1月");
        QFAIL("no error");
    } catch (const DbError& e) {
        // The message quotes the refused text in Chinese quotation marks.
        QVERIFY(e.message().contains("“1月”"));
    }
}

// Dates as the sqlite3 shell and other programs leave them in a date column, read by the store
// as the driver hands them over; what is not a date is refused (and the lists show it as text),
// never taken for an empty date.
void DateTextTest::storedForms_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDate>("expected"); // invalid: refused
    const QDate day(2026, 12, 13);
    // Noon UTC keeps the unix time on 13 December whatever the local time zone adds or takes.
    const qint64 noonUtc = QDateTime(day, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    QTest::newRow("date") << QVariant(day) << day;
    QTest::newRow("date and time") << QVariant(QDateTime(day, QTime(23, 59))) << day;
    QTest::newRow("text") << QVariant("2026-12-13") << day;
    QTest::newRow("with a time") << QVariant("2026-12-13 10:30:00") << day;
    QTest::newRow("iso with zone") << QVariant("2026-12-13T10:30:00.000Z") << day;
    QTest::newRow("blanks around") << QVariant(" 2026-12-13 ") << day;
    QTest::newRow("short") << QVariant("2026-1-5") << QDate(2026, 1, 5);
    QTest::newRow("slashes with a time") << QVariant("2026/12/13 8:05") << day;
    QTest::newRow("dots") << QVariant("2026.12.13") << day;
    QTest::newRow("chinese") << QVariant("2026年12月13日") << day;
    // Julian day numbers change at noon, so x.5 is midnight and 2461387.5 is the start of 13
    // December.
    QTest::newRow("julianday()") << QVariant(2461387.5) << day;
    // .25 is six hours after noon of the day that began at 2461387.5, still 13 December.
    QTest::newRow("julianday() in the afternoon") << QVariant(2461388.25) << day;
    // An eight-digit integer is read as year, month and day; 20261332 below is refused because
    // month 13 and day 32 do not exist.
    QTest::newRow("yyyymmdd") << QVariant(qlonglong(20261213)) << day;
    QTest::newRow("yyyymmdd as text") << QVariant("20261213") << day;
    QTest::newRow("unixepoch()") << QVariant(noonUtc) << day;
    QTest::newRow("no such day") << QVariant("2026-02-30") << QDate();
    QTest::newRow("no such month") << QVariant("2026-13-01") << QDate();
    QTest::newRow("a letter in the year") << QVariant("2x26-12-13") << QDate();
    QTest::newRow("no such yyyymmdd") << QVariant(qlonglong(20261332)) << QDate();
    // Only year-first forms are taken from storage, so 13/12/2026 is refused rather than read by
    // locale.
    QTest::newRow("day first") << QVariant("13/12/2026") << QDate();
    QTest::newRow("words") << QVariant("not a date") << QDate();
    // 2026 matches none of the numeric forms and is refused rather than taken as a year or an
    // empty date.
    QTest::newRow("a small number") << QVariant(qlonglong(2026)) << QDate();
    QTest::newRow("date and words") << QVariant("2026-12-13x") << QDate();
}

void DateTextTest::storedForms() {
    QFETCH(QVariant, stored);
    QFETCH(QDate, expected);
    QCOMPARE(DateText::fromStored(stored).value_or(QDate()), expected);
    // A stored value that DateText refuses must make ValueCodec throw, never return an empty date.
    if (expected.isValid())
        QCOMPARE(ValueCodec::fromStorage(stored, ColumnType::Date).toDate(), expected);
    else
        QVERIFY_THROWS_EXCEPTION(DbError, ValueCodec::fromStorage(stored, ColumnType::Date));
}

QTEST_MAIN(DateTextTest)
#include "DateTextTest.moc"
