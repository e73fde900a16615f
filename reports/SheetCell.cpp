#include "SheetCell.h"

#include "Currency.h"

#include <QDate>
#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace SheetCell {

namespace {

// Below this the shortest fixed form of a double has the same digits from std::to_chars as from
// QLocale; above it QLocale writes zeros where to_chars writes the binary value's digits.
constexpr double CharsLimit = 1e15;

// numberText() in ASCII at the end of `out`.
void appendNumber(QByteArray& out, double value) {
    const qsizetype start = out.size();
    char text[400]; // the smallest double takes 326 characters written out
    // + 0.0 turns -0 into 0, as QLocale writes it.
    const std::to_chars_result digits =
        std::fabs(value) < CharsLimit
            ? std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed)
            : std::to_chars_result{text, std::errc::value_too_large};
    if (digits.ec == std::errc())
        out.append(text, digits.ptr - text);
    else // very large, infinite or not a number
        out += QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest).toLatin1();
    const qsizetype point = out.indexOf('.', start);
    if (point < 0)
        out += ".00";
    else if (out.size() - point - 1 < 2)
        out += '0';
}

void appendMoney(QByteArray& out, Currency amount) {
    char text[Currency::Fixed2Room];
    char* const end = text + sizeof text;
    const char* begin = amount.writeFixed2(end);
    out.append(begin, end - begin);
}

void appendDate(QByteArray& out, QDate date) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999) { // as Qt writes it (nothing)
        out += date.toString(Qt::ISODate).toLatin1();
        return;
    }
    char text[10];
    const auto twoDigits = [](char* at, int n) {
        at[0] = char('0' + n / 10);
        at[1] = char('0' + n % 10);
    };
    twoDigits(text, year / 100);
    twoDigits(text + 2, year % 100);
    text[4] = '-';
    twoDigits(text + 5, month);
    text[7] = '-';
    twoDigits(text + 8, day);
    out.append(text, sizeof text);
}

void appendText(QByteArray& out, const QString& text) {
    const auto special = [](QChar c) { return c == u',' || c == u'"' || c == u'\n' || c == u'\r'; };
    const bool quoted = std::any_of(text.cbegin(), text.cend(), special);
    if (quoted)
        out += '"';
    if (looksLikeFormula(text))
        out += '\'';
    if (quoted) {
        appendUtf8(out, QString(text).replace(u'"', QStringLiteral("\"\"")));
        out += '"';
    } else {
        appendUtf8(out, text);
    }
}

// The value as its kind asks; false for a value of another type, which is written as text.
bool appendTyped(QByteArray& out, const QVariant& value, SheetColumn::Kind kind) {
    using Kind = SheetColumn::Kind;
    switch (kind) {
    case Kind::Money:
        if (value.metaType() != QMetaType::fromType<Currency>())
            return false;
        appendMoney(out, value.value<Currency>());
        return true;
    case Kind::Number:
        appendNumber(out, value.toDouble());
        return true;
    case Kind::Date:
        if (value.metaType().id() != QMetaType::QDate)
            return false;
        appendDate(out, value.toDate());
        return true;
    case Kind::Flag: {
        static const QByteArray yes = flagText(true).toUtf8(), no = flagText(false).toUtf8();
        out += value.toBool() ? yes : no;
        return true;
    }
    case Kind::Text:
        return false;
    }
    return false;
}

} // namespace

bool looksLikeFormula(const QString& text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

QString numberText(double value) {
    QByteArray text;
    appendNumber(text, value);
    return QString::fromLatin1(text);
}

QString flagText(bool value) {
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

void appendUtf8(QByteArray& out, QStringView text) {
    // Stateless, so a text's last character is never held back for a next call.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(text.size()));
    const char* end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(end - out.constData());
}

QString csvField(const QVariant& value, SheetColumn::Kind kind) {
    QByteArray field;
    appendCsvField(field, value, kind);
    return QString::fromUtf8(field);
}

void appendCsvField(QByteArray& line, const QVariant& value, SheetColumn::Kind kind) {
    if (value.isNull() || appendTyped(line, value, kind))
        return;
    appendText(line, value.toString());
}

} // namespace SheetCell
