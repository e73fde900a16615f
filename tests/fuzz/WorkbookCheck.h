#pragma once

#include "FuzzCheck.h"
#include "SheetTable.h"

#include <algorithm>

// What every reader promises of the table it gives: no trailing row is blank (a spreadsheet's
// formatted but empty rows are dropped). A blank first row gives no headers, which an import
// then reports as missing columns.
inline void checkTable(const SheetTable& table) {
    if (!table.rows.isEmpty()) {
        const QStringList& last = table.rows.last();
        FUZZ_CHECK(
            std::any_of(last.begin(), last.end(), [](const QString& c) { return !c.isEmpty(); }));
    }
}
