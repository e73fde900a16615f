/*
 * Parses a printf-like display format and, when a text reads as a decimal number, rewrites it with
 * a fixed count of decimals and optional thousands commas; it also turns the same format into a
 * spreadsheet number format. shapeOf is the one parser behind apply, appliesTo and
 * spreadsheetFormat, so all three accept exactly the same formats. Rounding is done by
 * DecimalDigits before fixedText lays the digits out as text.
 */
#include "DisplayFormat.h"

#include "DecimalDigits.h"

#include <QRegularExpression>

namespace {

// Puts a comma before each digit that has a multiple of three digits after it; "1234567" gets
// commas before the "2" and the "5", giving "1,234,567".
QString groupThousands(const QString& whole) {
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += u',';
        grouped += whole[i];
    }
    return grouped;
}

QString fixedText(const DecimalDigits& exact, int decimals, bool grouped) {
    const DecimalDigits d = exact.roundedToDecimals(decimals);
    // All digits of the value scaled to whole units of the last decimal.
    QString scaled = QString::fromLatin1(d.digits());
    const int scaledLength = d.pointPosition() + decimals;
    scaled =
        d.isZero() ? QStringLiteral("0") : scaled + QString(scaledLength - scaled.size(), u'0');
    // Pads with leading zeros so at least one whole digit stays in front of the decimals; with 2
    // decimals a scaled "5" becomes "005", giving "0" and "05".
    scaled = scaled.rightJustified(decimals + 1, u'0');
    QString whole = scaled.left(scaled.size() - decimals);
    if (grouped)
        whole = groupThousands(whole);
    const QString body = decimals > 0 ? whole + u'.' + scaled.right(decimals) : whole;
    return d.isNegative() ? u'-' + body : body;
}

} // namespace

namespace {

struct Shape {
    int decimals = 2;
    bool grouped = false;
};

std::optional<Shape> shapeOf(const QString& format) {
    // Width digits are matched and then dropped; "%8.3n" gives 3 grouped decimals, and "%n" gives
    // 2.
    static const QRegularExpression shape(QStringLiteral("^%(\\d*)(?:\\.(\\d+))?([nf])$"));
    const QRegularExpressionMatch m = shape.match(format.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return Shape{m.captured(2).isEmpty() ? 2 : qMin(m.captured(2).toInt(), 18),
                 m.captured(3) == QLatin1String("n")};
}

} // namespace

QString DisplayFormat::apply(const QString& format, const QString& text) {
    const std::optional<Shape> shape = shapeOf(format);
    if (!shape)
        return text;
    const std::optional<DecimalDigits> value = DecimalDigits::fromText(text);
    if (!value)
        return text;
    return fixedText(*value, shape->decimals, shape->grouped);
}

bool DisplayFormat::appliesTo(const QString& format, const QString& text) {
    return shapeOf(format) && DecimalDigits::fromText(text);
}

QString DisplayFormat::spreadsheetFormat(const QString& format) {
    const std::optional<Shape> shape = shapeOf(format);
    if (!shape)
        return QString();
    const QString whole = shape->grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    // With 0 decimals no point is added: "%.0f" gives "0", and "%.3n" gives "#,##0.000".
    return shape->decimals > 0 ? whole + u'.' + QString(shape->decimals, u'0') : whole;
}
