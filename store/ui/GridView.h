#pragma once

#include <QTableView>
#include <functional>

class CellDelegate;

// The table of a DataGrid. A cell value the row set refused keeps its editor open on that cell,
// with the typed text, until it is corrected or Esc drops it: neither Tab, Enter, a click on
// another cell nor the focus leaving closes it. Tab from the last cell never wraps round to the
// first row: it starts a new row where the grid allows one, else it leaves the grid.
class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(CellDelegate* delegate, QWidget* parent);

    // Starts a new row at the end for Tab from the last cell; returns whether it did.
    void setNewRowAtEnd(std::function<bool()> start) { newRowAtEnd_ = std::move(start); }
    // Lays out the row-number strip and the cells again after the strip changed its width.
    void fitGeometry() { updateGeometries(); }
    // The width the widest cell of `column` among the rows on screen asks for; 0 when none is.
    int widestShownCell(int column) const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool isWrapped(const QModelIndex& next) const;
    int firstVisibleColumn() const;

    CellDelegate* delegate_;
    std::function<bool()> newRowAtEnd_;
};
