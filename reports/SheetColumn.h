#pragma once

#include <QString>

// One column of a table written to a spreadsheet: its title, how its values are written and
// its width in characters.
struct SheetColumn {
    enum class Kind {
        Text,   // text, never read as a formula
        Money,  // a number with two decimals (values are Currency)
        Number, // a number shown with at least two decimals (values are double)
        Date,   // a date cell (values are QDate)
        Flag,   // 是 / 否 (values are bool)
    };
    QString title;
    Kind kind = Kind::Text;
    double width = 14;
};
