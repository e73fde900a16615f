/*
 * Tracks which register column is sorted and in which direction. click() advances the clicked
 * column's marker, remembers the column and returns the order to apply. clear() forgets both, and
 * sort() orders a RowSet with the pinyin collator.
 */
#include "TitleSort.h"

#include "PinyinCollation.h"
#include "RowSet.h"

// None and Up both lead to Down and Down leads to Up, so the first click on a column sorts
// ascending.
TitleSort::Marker TitleSort::nextMarker(Marker current) {
    return current == Marker::Down ? Marker::Up : Marker::Down;
}

bool TitleSort::isSortable(const QString& column) {
    return !column.isEmpty() && column != QStringLiteral("位数");
}

const QCollator& TitleSort::collator() {
    return PinyinCollation::collator();
}

TitleSort::Marker TitleSort::marker(const QString& column) const {
    return column == column_ ? marker_ : Marker::None;
}

// Example: a click on a new column gives Down (ascending), and a second click gives Up
// (descending). An empty name or 位数 returns nothing and leaves the state as it was.
std::optional<Qt::SortOrder> TitleSort::click(const QString& column) {
    if (!isSortable(column))
        return std::nullopt;
    marker_ = nextMarker(marker(column));
    column_ = column;
    return marker_ == Marker::Down ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void TitleSort::clear() {
    column_.clear();
    marker_ = Marker::None;
}

void TitleSort::sort(RowSet& rows, const QString& column, Qt::SortOrder order) {
    rows.sortBy(column, order, &collator());
}
