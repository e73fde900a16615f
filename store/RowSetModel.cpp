/*
 * Shows a RowSet's rows as a flat table for item views, one column per name given, and turns view
 * edits back into assignments on the row set. The model keeps its own row count and current row,
 * updated only from the row set's signals, so the count views see always matches the begin/end
 * notices they were sent. While an insert or removal is being announced, shift_ maps view rows to
 * row set rows as they stood before the change. Yes/no columns show as check boxes; other values
 * pass through ValueText both ways.
 */
#include "RowSetModel.h"

#include "RowSet.h"
#include "ValueText.h"

RowSetModel::RowSetModel(RowSet* rowSet, const QStringList& columns, QObject* parent)
    : QAbstractTableModel(parent), rowSet_(rowSet), columns_(columns) {
    // With no row set nothing is connected, and the methods below check rowSet_ before reading
    // from it.
    if (!rowSet)
        return;
    rows_ = rowSet->isOpen() ? rowSet->rowCount() : 0;
    current_ = rowSet->currentRow();
    connect(rowSet, &RowSet::rowsReset, this, &RowSetModel::reset);
    // The row set has already changed when it tells us; until the views have heard of the
    // change, rows are shown as they were before it.
    connect(rowSet, &RowSet::rowInserted, this, [this](int row) {
        // The row set already holds the new row: with row 3 inserted, view row 3 reads row set row
        // 4 until the views are told.
        shift_ = {row, +1};
        beginInsertRows({}, row, row);
        ++rows_;
        // Cleared before endInsertRows, so views that read rows in response already see the new
        // numbering.
        shift_ = {};
        endInsertRows();
    });
    connect(rowSet, &RowSet::rowsAppended, this, [this](int first, int last) {
        // Rows added at the end move no earlier row, so no shift is needed.
        beginInsertRows({}, first, last);
        rows_ += last - first + 1;
        endInsertRows();
    });
    connect(rowSet, &RowSet::rowRemoved, this, [this](int row) {
        // With row 3 removed, view row 3 maps to -1 (shown empty) and view row 5 reads row set row
        // 4.
        shift_ = {row, -1};
        beginRemoveRows({}, row, row);
        --rows_;
        shift_ = {};
        endRemoveRows();
    });
    connect(rowSet, &RowSet::rowUpdated, this, [this](int row) {
        // A row the model has not counted yet is left to the insert that will announce it.
        if (row >= 0 && row < rows_ && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, columns_.size() - 1));
    });
    connect(rowSet, &RowSet::dataChanged, this, [this](const QString& column) {
        // Only an empty column name can mean the current row moved or the rows were replaced.
        if (column.isEmpty())
            noteCurrentRow();
    });
    connect(rowSet, &QObject::destroyed, this, &RowSetModel::reset);
}

RowSet* RowSetModel::rowSet() const {
    return rowSet_;
}

QString RowSetModel::columnName(int section) const {
    return columns_.value(section);
}

int RowSetModel::currentRow() const {
    return current_;
}

void RowSetModel::reset() {
    beginResetModel();
    rows_ = rowSet_ && rowSet_->isOpen() ? rowSet_->rowCount() : 0;
    endResetModel();
    noteCurrentRow();
}

// No current row while a sorted list is still finding its place (the row set tells when).
void RowSetModel::noteCurrentRow() {
    // A closed row set or one still placing its current row counts as no current row; the signal
    // fires only when the value differs.
    const int row =
        rowSet_ && rowSet_->isOpen() && !rowSet_->isPlacingCurrent() ? rowSet_->currentRow() : -1;
    if (row == current_)
        return;
    current_ = row;
    emit currentRowChanged(row);
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

bool RowSetModel::isYesNo(int section) const {
    return rowSet_ && rowSet_->columnType(columns_.value(section)) == QMetaType::Bool;
}

bool RowSetModel::isCell(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.row() < rows_ &&
           index.column() < columns_.size();
}

int RowSetModel::sourceRow(int row) const {
    if (shift_.delta > 0 && row >= shift_.row)
        return row + 1;
    if (shift_.delta < 0 && row >= shift_.row)
        return row == shift_.row ? -1 : row - 1;
    return row;
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    // A listed column the row set does not read gives empty cells rather than an error.
    if (!isCell(index) || !rowSet_ || !rowSet_->hasColumn(columns_[index.column()]))
        return {};
    const QVariant v = rowSet_->value(sourceRow(index.row()), columns_[index.column()]);
    if (isYesNo(index.column())) {
        // Yes/no cells carry only their check state, never text.
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return ValueText::display(v);
    return {};
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_.size())
        return columns_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const {
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (rowSet_ && rowSet_->isColumnWritable(columns_[index.column()]))
        f |= isYesNo(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!isCell(index) || !rowSet_)
        return false;
    const QString column = columns_[index.column()];
    QVariant typed;
    if (role == Qt::CheckStateRole && isYesNo(index.column()))
        typed = value.toInt() == Qt::Checked;
    else if (role == Qt::EditRole && value.typeId() == QMetaType::QString)
        typed = ValueText::parse(value.toString(), rowSet_->columnType(column));
    else if (role == Qt::EditRole)
        typed = value;
    else
        return false;
    // Moving posts any pending edit of another row first, and may read further rows of a long
    // list.
    rowSet_->moveTo(index.row());
    // A cell left as it was changes nothing: a new row the user only passed through can still
    // be let go, and an empty cell does not turn into an empty text.
    if (!unchanged(rowSet_->value(column), typed))
        rowSet_->setValue(column, typed);
    return true;
}

bool RowSetModel::unchanged(const QVariant& stored, const QVariant& typed) {
    // Null and empty text count as the same value: stored null with typed "" is unchanged, while
    // stored "a" with typed "" is a change.
    const auto empty = [](const QVariant& v) {
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    if (empty(stored) || empty(typed))
        return empty(stored) && empty(typed);
    return stored == typed;
}
