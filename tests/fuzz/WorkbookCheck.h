#pragma once

#include "FuzzCheck.h"
#include "SheetTable.h"

#include <algorithm>

// What every reader promises of the table it gives: the headers are the first row, and no
// trailing row is blank (a spreadsheet's formatted but empty rows are dropped).
inline void checkTable(const SheetTable& table) {
    FUZZ_CHECK(!table.headers.isEmpty() || table.rows.isEmpty());
    if (!table.rows.isEmpty()) {
        const QStringList& last = table.rows.last();
        FUZZ_CHECK(
            std::any_of(last.begin(), last.end(), [](const QString& c) { return !c.isEmpty(); }));
    }
}
