#pragma once

#include "SheetColumn.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// How a value becomes a spreadsheet cell, the same for every file kind.
namespace SheetCell {

// Text that a spreadsheet program would take for a formula when it is typed or read from a
// text file: it begins with "=", "+", "-" or "@" (or a tab or carriage return, which some
// programs skip before looking).
bool looksLikeFormula(const QString& text);
// A number's text with at least two decimals and no more than it needs: 2 -> "2.00",
// 3.456 -> "3.456", -0.5 -> "-0.50".
QString numberText(double value);
// A flag as the user reads it: 是 / 否.
QString flagText(bool value);
// One field of a comma-separated file: the value written as its kind asks (null: empty),
// formula-looking text behind an apostrophe, quoted when it holds a comma, quote or line break.
QString csvField(const QVariant& value, SheetColumn::Kind kind);
// The same field in UTF-8 at the end of `line`, without a text of its own: a long list's
// export writes one for every cell.
void appendCsvField(QByteArray& line, const QVariant& value, SheetColumn::Kind kind);
// `text` in UTF-8 at the end of `out`, without a byte array of its own.
void appendUtf8(QByteArray& out, QStringView text);

} // namespace SheetCell
