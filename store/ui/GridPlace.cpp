/*
 * Captures a table's current cell, its distance from the top of the screen, the horizontal scroll
 * and any open line-edit editor, and later reapplies them to a model that may have changed. of
 * reads the state. restore sets the current index, scrolls so the row keeps its offset, and then
 * either reopens the editor with its text and cursor or returns focus to the view.
 */
#include "GridPlace.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

GridPlace GridPlace::of(const QTableView& view) {
    GridPlace place;
    const QModelIndex current = view.currentIndex();
    place.row_ = current.row();
    // With no current cell, row_ is -1, which makes restore do nothing.
    place.column_ = std::max(0, current.column());
    // For example, with current row 12 and row 8 at the top, offset is 4, so restore later puts
    // row-4 at the top.
    place.offset_ = current.isValid() ? current.row() - std::max(0, view.rowAt(0)) : 0;
    place.horizontal_ = view.horizontalScrollBar()->value();
    auto* editor =
        qobject_cast<QLineEdit*>(current.isValid() ? view.indexWidget(current) : nullptr);
    if (editor) {
        place.editing_ = true;
        place.focused_ = editor->hasFocus();
        place.text_ = editor->text();
        place.cursor_ = editor->cursorPosition();
    }
    return place;
}

void GridPlace::restore(QTableView& view, int row, bool sameRow) const {
    QAbstractItemModel* model = view.model();
    if (row_ < 0 || row < 0 || !model || row >= model->rowCount())
        return;
    // The column is clamped to the last one if the model now has fewer columns.
    const QModelIndex cell = model->index(row, std::min(column_, model->columnCount() - 1));
    view.setCurrentIndex(cell);
    // The rows are laid out for the new count first, so the scroll bar can reach the place.
    view.scrollTo(model->index(std::max(0, row - offset_), cell.column()),
                  QAbstractItemView::PositionAtTop);
    view.horizontalScrollBar()->setValue(horizontal_);
    // With sameRow false, the editor is not reopened.
    if (editing_ && sameRow)
        reopenEditor(view);
    else if (focused_)
        view.setFocus(); // not left on the editor that was dropped
}

void GridPlace::reopenEditor(QTableView& view) const {
    view.edit(view.currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
    if (!editor)
        return;
    // The saved typing replaces whatever text the fresh editor started with.
    editor->setText(text_);
    editor->setCursorPosition(cursor_);
    if (focused_)
        editor->setFocus();
}
