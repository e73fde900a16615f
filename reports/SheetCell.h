#pragma once

#include "SheetColumn.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// How a value becomes a spreadsheet cell, the same for every file kind.
namespace SheetCell {

// A number's text with at least two decimals and no more than it needs: 2 -> "2.00",
// 3.456 -> "3.456", -0.5 -> "-0.50".
QString numberText(double value);
// A flag as the user reads it: 是 / 否.
QString flagText(bool value);
// One field of a comma-separated file: the value written as its kind asks (null: empty; text
// may also come as UTF-8 bytes), text that a spreadsheet program would take for a formula (it
// begins with "=", "+", "-", "@", a tab or a carriage return) behind an apostrophe, quoted when
// it holds a comma, quote or line break.
QString csvField(const QVariant& value, SheetColumn::Kind kind);
// The same field in UTF-8 at the end of `line`, without a text of its own: a long list's
// export writes one for every cell.
void appendCsvField(QByteArray& line, const QVariant& value, SheetColumn::Kind kind);
// A value as text (a QString, UTF-8 bytes, or what QVariant turns into a text) in UTF-8 at the
// end of `out`, without a byte array of its own; bytes that are not UTF-8 become replacement
// characters, as they do when read into a text.
void appendUtf8(QByteArray& out, const QVariant& text);

} // namespace SheetCell
