#include "DateText.h"
#include "DbError.h"
#include "SqlDialect.h"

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
    QTest::newRow("mixed separators") << "2026-3/5"
                                      << "C" << QDate();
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
    QCOMPARE(DateText::parse(text, QLocale(locale)).value_or(QDate()), expected);
}

void DateTextTest::shortTextReadsBack_data() {
    QTest::addColumn<QString>("locale");
    for (const char* name : {"C", "zh_CN", "en_US", "de_DE"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void DateTextTest::shortTextReadsBack() {
    QFETCH(QString, locale);
    const QLocale l(locale);
    const QDate day(2026, 12, 31);
    const QString text = DateText::toShortText(day, l);
    QVERIFY2(!text.contains(QRegularExpression("[A-Za-z]")), qPrintable(text));
    QCOMPARE(DateText::parse(text, l).value_or(QDate()), day);
}

void DateTextTest::dialectQuotesRefusedText() {
    QCOMPARE(SqlDialect().dateParameter("2026/1/31").toDate(), QDate(2026, 1, 31));
    try {
        SqlDialect().dateParameter("1月");
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains("“1月”"));
    }
}

QTEST_MAIN(DateTextTest)
#include "DateTextTest.moc"
