#pragma once

#include <QChar>
#include <QString>

// Converts a price or an amount between its tax-inclusive (gross) and tax-exclusive (net) form.
// All arithmetic is in 80-bit extended precision (long double on x86): the input is divided or
// multiplied by the factor, scaled to a count of 10^-9 units, rounded half to even into a signed
// 64-bit integer and scaled back, then written with 15 significant digits.
//
// Failures throw DbError with the text shown in the error box: "'<input>' is not a valid
// floating point value" for an input that is not a number, "Invalid floating point operation"
// for a result whose count leaves the 64-bit range.
class PriceTaxConversion {
public:
    enum class Direction { ToNet, ToGross };

    // (100 + rate) / 100 in extended precision; 17 gives the nearest extended value to 1.17.
    static long double factorForRate(long double ratePercent);

    // Blanks, optional sign, digits with an optional decimal separator and fraction, optional
    // exponent (E or e, optional sign, digits), blanks. No group separators.
    static long double parseInput(const QString& text, QChar decimalSeparator = u'.');
    // The rounded result: a whole number of 10^-9 units.
    static long double convert(long double value, Direction direction, long double factor);
    // General format with 15 significant digits: fixed notation from 0.0001 up to 15 integer
    // digits, otherwise the exponent form "8.547E-6"; trailing zeros and separator dropped.
    static QString outputText(long double value, QChar decimalSeparator = u'.');

    // parseInput, convert and outputText in one.
    static QString convertText(const QString& input, Direction direction, long double factor,
                               QChar decimalSeparator = u'.');
};
