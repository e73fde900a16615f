/*
 * Implements the conversion as a pipeline. parseInput checks the text against a strict pattern and
 * reads it with from_chars. convert divides or multiplies by the factor and rounds to a whole
 * number of 10^-9 units. outputText writes the result with 15 significant digits. convertText
 * chains the three with one decimal separator for reading and writing; every failure is a DbError
 * carrying the text shown to the user.
 */
#include "PriceTaxConversion.h"

#include "DbError.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

DbError notAFloat(const QString& text) {
    return DbError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// Characters up to the blank count as blanks, as the input box's users expect of a trimmed text.
QString withoutBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    // Any code unit up to U+0020, control characters included, is trimmed, which differs from
    // QString::trimmed.
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

long double PriceTaxConversion::factorForRate(long double ratePercent) {
    return (100.0L + ratePercent) / 100.0L;
}

long double PriceTaxConversion::parseInput(const QString& text, QChar decimalSeparator) {
    const QString body = withoutBlanks(text);
    // Escaped so that a "." separator matches only itself in the pattern.
    const QString sep = QRegularExpression::escape(QString(decimalSeparator));
    const QRegularExpression shape(
        QStringLiteral("^[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)([eE][+-]?[0-9]+)?$").arg(sep));
    // The pattern also shuts out forms from_chars would take, such as "inf", "nan" and
    // hexadecimal. The message quotes the text as typed, blanks included.
    if (!shape.match(body).hasMatch())
        throw notAFloat(text);
    QString ascii = body;
    // from_chars ignores the locale and reads only ".", so a "," separator is swapped first.
    ascii.replace(decimalSeparator, u'.');
    if (ascii.startsWith(u'+'))
        ascii.remove(0, 1); // from_chars takes no plus sign
    const QByteArray bytes = ascii.toLatin1();
    long double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(),
                                              value, std::chars_format::general);
    // Out of range covers inputs such as 1e5000; the end check makes sure every byte was read.
    if (error != std::errc() || end != bytes.constData() + bytes.size())
        throw notAFloat(text); // beyond the extended range
    return value;
}

long double PriceTaxConversion::convert(long double value, Direction direction,
                                        long double factor) {
    // For example, 1 / 1.17 = 0.8547008547..., times 10^9 is 854700854.7, rounded to 854700855,
    // and back to 0.854700855.
    const long double q = direction == Direction::ToNet ? value / factor : value * factor;
    const long double p = q * 1e9L;
    // The count must fit a signed 64-bit integer, as the rounding instruction demands.
    if (!(p >= -9223372036854775808.0L && p < 9223372036854775808.0L))
        throw DbError(QStringLiteral("Invalid floating point operation"));
    const long long n = std::llrintl(p); // default rounding: half to even
    return (long double)n / 1e9L;
}

QString PriceTaxConversion::outputText(long double value, QChar decimalSeparator) {
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14Le", value); // 15 significant digits
    const QString scientific = QString::fromLatin1(buffer);
    const bool negative = scientific.startsWith(u'-');
    // For example, 85.47008547 prints as "8.54700854700000e+01", giving digits "854700854700000"
    // and exponent 1.
    QString digits = scientific.section(u'e', 0, 0).remove(u'-').remove(u'.');
    const int exponent = scientific.section(u'e', 1).toInt();
    // Those digits trim to "8547008547".
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString body;
    // For example, exponent -6 with digits "8547" gives "8.547E-6".
    if (exponent < -4 || exponent >= 15) {
        body = digits.left(1);
        if (digits.size() > 1)
            body += decimalSeparator + digits.mid(1);
        body += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        // For 0.854700855 the exponent is -1, so "0." is followed directly by the digits with no
        // extra zeros.
        body = u'0' + QString(decimalSeparator) + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        // 100 has digits "1" and exponent 2, so it is padded to "100".
        body = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        // For 85.47008547 this gives "85", the separator and "47008547".
        body = digits.left(exponent + 1) + decimalSeparator + digits.mid(exponent + 1);
    }
    return negative ? u'-' + body : body;
}

QString PriceTaxConversion::convertText(const QString& input, Direction direction,
                                        long double factor, QChar decimalSeparator) {
    return outputText(convert(parseInput(input, decimalSeparator), direction, factor),
                      decimalSeparator);
}
