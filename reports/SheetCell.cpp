#include "SheetCell.h"

#include "Currency.h"

#include <QDate>
#include <QLocale>
#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace SheetCell {

namespace {

// What a spreadsheet program would take for the start of a formula when it reads text: "=", "+",
// "-" or "@" (or a tab or carriage return, which some programs skip before looking).
constexpr char FormulaStarts[] = "=+-@\t\r";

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

void encodeUtf8(QByteArray& out, QStringView text) {
    // Stateless, so a text's last character is never held back for a next call.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(text.size()));
    const char* end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(end - out.constData());
}

// The text in UTF-8 from `start` to the end of `out` made a field: behind an apostrophe when it
// looks like a formula, quoted when it holds a comma, quote or line break. The characters looked
// for are ASCII, which no byte of another character's UTF-8 form is.
void finishTextField(QByteArray& out, qsizetype start) {
    const QByteArrayView text = QByteArrayView(out).sliced(start);
    const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
        return c == ',' || c == '"' || c == '\n' || c == '\r';
    });
    const bool formula =
        !text.isEmpty() && std::memchr(FormulaStarts, text.front(), sizeof FormulaStarts - 1);
    if (!quoted && !formula)
        return;
    QByteArray plain = text.toByteArray();
    out.truncate(start);
    if (quoted)
        out += '"';
    if (formula)
        out += '\'';
    out += quoted ? plain.replace('"', "\"\"") : plain;
    if (quoted)
        out += '"';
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

QString numberText(double value) {
    QByteArray text;
    appendNumber(text, value);
    return QString::fromLatin1(text);
}

QString flagText(bool value) {
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

QString csvField(const QVariant& value, SheetColumn::Kind kind) {
    QByteArray field;
    appendCsvField(field, value, kind);
    return QString::fromUtf8(field);
}

void appendCsvField(QByteArray& line, const QVariant& value, SheetColumn::Kind kind) {
    if (value.isNull() || appendTyped(line, value, kind))
        return;
    const qsizetype start = line.size();
    appendUtf8(line, value);
    finishTextField(line, start);
}

void appendUtf8(QByteArray& out, const QVariant& text) {
    if (text.typeId() != QMetaType::QByteArray) {
        encodeUtf8(out, text.toString());
        return;
    }
    const auto& bytes = *static_cast<const QByteArray*>(text.constData());
    if (QByteArrayView(bytes).isValidUtf8())
        out += bytes;
    else
        encodeUtf8(out, QString::fromUtf8(bytes));
}

} // namespace SheetCell
