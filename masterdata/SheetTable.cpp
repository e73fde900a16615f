/*
 * Splits a grid into headers and rows after dropping trailing blank rows; a wholly blank grid
 * gives an empty table.
 */
#include "SheetTable.h"

#include <algorithm>

namespace {

bool isBlank(const QStringList& row) {
    return std::all_of(row.begin(), row.end(), [](const QString& c) { return c.isEmpty(); });
}

} // namespace

SheetTable SheetTable::fromGrid(QVector<QStringList> grid) {
    while (!grid.isEmpty() && isBlank(grid.last()))
        grid.removeLast();
    SheetTable table;
    if (grid.isEmpty())
        return table;
    table.headers = grid.takeFirst();
    table.rows = std::move(grid);
    return table;
}
