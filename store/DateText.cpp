#include "DateText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

// Julian day numbers of 0001-01-01 and 9999-12-31 (SQLite's count starts at noon).
constexpr double FirstJulianDay = 1721425.5;
constexpr double LastJulianDay = 5373484.5;
// Seconds since 1970 from 1973-03-03 (below that a number is more likely yyyymmdd) to 9999.
constexpr double FirstSecond = 1e8;
constexpr double LastSecond = 253402300800.0;

std::optional<QDate> fromNumber(double n) {
    if (n >= FirstJulianDay && n <= LastJulianDay)
        return QDate::fromJulianDay(qint64(std::floor(n + 0.5)));
    if (n >= 10000101 && n <= 99991231 && n == std::floor(n)) {
        const auto whole = qint64(n);
        const QDate d(int(whole / 10000), int(whole / 100 % 100), int(whole % 100));
        return d.isValid() ? std::optional(d) : std::nullopt;
    }
    if (n >= FirstSecond && n < LastSecond)
        return QDateTime::fromSecsSinceEpoch(qint64(n)).date();
    return std::nullopt;
}

// The decimal number t[from, to) spells; -1 when a character is no ASCII digit.
int digits(const QString& t, int from, int to) {
    int n = 0;
    for (int i = from; i < to; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The program's own form, yyyy-MM-dd, read without the general forms' patterns: a long list's
// export reads a date from every row.
std::optional<QDate> isoDay(const QString& t) {
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    const int year = digits(t, 0, 4), month = digits(t, 5, 7), day = digits(t, 8, 10);
    // QDate counts years before Christ as negative: a non-digit must not make one.
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate d(year, month, day);
    return d.isValid() ? std::optional(d) : std::nullopt;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// yyyy-m-d, yyyy/m/d, yyyy.m.d or yyyy年m月d日, the same everywhere.
std::optional<QDate> fixedForm(const QString& t) {
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})$)"));
    static const QRegularExpression chinese(QStringLiteral(R"(^(\d{4})年(\d{1,2})月(\d{1,2})日$)"));
    QDate d;
    if (const auto m = numeric.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    else if (const auto m = chinese.match(t); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? std::optional(d) : std::nullopt;
}

} // namespace

QString DateText::shortFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Month names would be in a foreign language outside a Chinese locale.
    if (format.contains(QStringLiteral("MMM")))
        return QStringLiteral("yyyy-MM-dd");
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString DateText::toShortText(QDate date, const QLocale& locale) {
    return locale.toString(date, shortFormat(locale));
}

std::optional<QDate> DateText::parse(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (const auto d = fixedForm(t))
        return d;
    const QDate d = locale.toDate(t, shortFormat(locale));
    return d.isValid() && !t.isEmpty() ? std::optional(d) : std::nullopt;
}

std::optional<QDate> DateText::fromStored(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate().isValid() ? std::optional(stored.toDate()) : std::nullopt;
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().isValid() ? std::optional(stored.toDateTime().date())
                                             : std::nullopt;
    if (isNumber(stored))
        return fromNumber(stored.toDouble());
    const QString text = stored.toString().trimmed();
    if (const auto d = isoDay(text))
        return d;
    bool number = false;
    if (const double n = text.toDouble(&number); number)
        return std::isfinite(n) ? fromNumber(n) : std::nullopt;
    // The date, then a time of day after a blank or T (2026-12-13T10:30:00Z). A day and month
    // in the order of some locale (05/03/2026) could be either: not read.
    static const QRegularExpression timeFollows(QStringLiteral("(?<=\\d|日)[ T]"));
    const qsizetype cut = text.indexOf(timeFollows);
    return fixedForm(cut < 0 ? text : text.left(cut));
}
