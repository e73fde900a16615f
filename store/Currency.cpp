/*
 * Amounts are held as a signed 64-bit count of units, Scale units to the yuan; parse and the text
 * writers handle four decimal places. Conversion from floating point and addition or subtraction
 * throw DbError instead of wrapping. parse() returns nullopt for bad or out-of-range text. The
 * writers work on the magnitude as unsigned, so even the most negative amount prints.
 */
#include "Currency.h"

#include "DbError.h"

#include <cmath>

Currency Currency::fromDouble(double yuan) {
    return fromLongDouble(yuan);
}

Currency Currency::fromLongDouble(long double yuan) {
    // Out of range (or not a number at all) would otherwise come back as a huge wrong amount.
    const long double units = yuan * Scale;
    // 9.2e18 lies just below INT64_MAX (about 9.22e18), so llroundl always fits; NaN and infinity
    // are rejected too.
    if (!std::isfinite(units) || std::fabs(units) >= 9.2e18L)
        throw DbError(QStringLiteral("数值 %1 不能作为金额").arg(double(yuan), 0, 'g', 15));
    return Currency(std::int64_t(std::llroundl(units)));
}

Currency Currency::operator+(Currency o) const {
    std::int64_t units = 0;
    if (__builtin_add_overflow(units_, o.units_, &units))
        throw DbError(QStringLiteral("金额 %1 加 %2 的结果超出了金额的范围，无法计算")
                          .arg(toPlainString(), o.toPlainString()));
    return Currency(units);
}

Currency Currency::operator-(Currency o) const {
    std::int64_t units = 0;
    if (__builtin_sub_overflow(units_, o.units_, &units))
        throw DbError(QStringLiteral("金额 %1 减 %2 的结果超出了金额的范围，无法计算")
                          .arg(toPlainString(), o.toPlainString()));
    return Currency(units);
}

Currency Currency::operator-() const {
    return Currency() - *this;
}

std::optional<Currency> Currency::parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[i] == u'-' || t[i] == u'+') {
        negative = t[i] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    int wholeDigits = 0;
    while (i < t.size() && t[i].isDigit()) {
        // The check comes before the multiply: whole must stay at most INT64_MAX / Scale, so whole
        // * Scale below cannot overflow.
        if (whole > (INT64_MAX / Scale - t[i].digitValue()) / 10)
            return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
        ++i;
        ++wholeDigits;
    }
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit()) {
            // Four fraction digits are kept and the fifth rounds half up, with later digits
            // ignored: "1.23456" gives 1.2346 and "1.23454" gives 1.2345.
            if (fracDigits < 4)
                frac = frac * 10 + t[i].digitValue();
            else if (fracDigits == 4)
                roundUp = t[i].digitValue() >= 5;
            ++fracDigits;
            ++i;
        }
    }
    // Trailing characters, a lone sign and a bare "." are all rejected.
    if (i != t.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    // Short fractions are padded to four digits: ".5" gives frac 5000.
    for (int d = std::min(fracDigits, 4); d < 4; ++d)
        frac *= 10;
    // At the largest whole part, the fraction with its rounding must not pass the remainder of
    // INT64_MAX.
    if (whole == INT64_MAX / Scale && frac + (roundUp ? 1 : 0) > INT64_MAX % Scale)
        return std::nullopt;
    std::int64_t units = whole * Scale + frac + (roundUp ? 1 : 0);
    return Currency(negative ? -units : units);
}

QString Currency::toPlainString() const {
    const std::uint64_t magnitude =
        units_ < 0 ? std::uint64_t(-(units_ + 1)) + 1 : std::uint64_t(units_);
    QString s = QString::number(magnitude / Scale);
    std::uint64_t frac = magnitude % Scale;
    if (frac != 0) {
        // The fraction is padded to four digits and its trailing zeros dropped: 12.05 has frac
        // 500, then "0500", then "05", giving "12.05".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return units_ < 0 ? u'-' + s : s;
}

QString Currency::toFixed2() const {
    char text[Fixed2Room];
    // The buffer is filled from its end; writeFixed2 returns where the text begins.
    const char* begin = writeFixed2(text + Fixed2Room);
    return QString::fromLatin1(begin, text + Fixed2Room - begin);
}

char* Currency::writeFixed2(char* end) const {
    // Digits written backwards: exports call this for every amount of every row.
    const std::uint64_t magnitude =
        units_ < 0 ? std::uint64_t(-(units_ + 1)) + 1 : std::uint64_t(units_);
    // This rounds the magnitude half up to cents, which is half away from zero for the signed
    // amount: 10050 units gives 101 cents, "1.01".
    std::uint64_t cents = (magnitude + 50) / 100;
    // A minus sign is written only when a nonzero amount shows, so an amount that rounds to zero
    // prints "0.00", not "-0.00".
    const bool negative = units_ < 0 && cents != 0;
    char* p = end;
    for (int fraction = 0; fraction < 2; ++fraction, cents /= 10)
        *--p = char('0' + cents % 10);
    *--p = '.';
    // The do-while writes at least one whole digit, so half a yuan prints as "0.50".
    do {
        *--p = char('0' + cents % 10);
        cents /= 10;
    } while (cents != 0);
    if (negative)
        *--p = '-';
    return p;
}
