#pragma once

#include <QString>

// How a spreadsheet's number and date cells read as text in an import.
namespace CellText {

// Whole numbers as plain digits (a taxpayer number typed as a number stays 123456789012345): the
// shortest digits that read back as the same number, then zeros, so every digit of a whole
// number below 2^53 is kept (up to 21 digits; larger ones in the exponent form).
// Others in the general form: at most 15 significant digits, no trailing zeros, exponent form
// ("1.5E-7") below 0.0001.
QString number(double value);
// A date serial of the 1900 date system (day 1 = 1900-01-01, Excel's fictitious 1900-02-29
// included) or of the 1904 system: yyyy-MM-dd, with " hh:mm:ss" when there is a time of day.
QString date(double serial, bool system1904 = false);

} // namespace CellText
