#include "GridView.h"

#include "CellDelegate.h"

#include <QHeaderView>
#include <QTimer>

GridView::GridView(CellDelegate* delegate, QWidget* parent)
    : QTableView(parent), delegate_(delegate) {
    setItemDelegate(delegate_);
}

int GridView::widestShownCell(int column) const {
    if (!model() || viewport()->height() <= 0)
        return 0;
    const int first = qMax(0, rowAt(0));
    const int last = rowAt(viewport()->height() - 1); // -1: the rows end on screen
    const int end = last < 0 ? model()->rowCount() : last + 1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    for (int row = first; row < end; ++row) {
        const QModelIndex index = model()->index(row, column);
        widest = qMax(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest + (showGrid() ? 1 : 0);
}

int GridView::firstVisibleColumn() const {
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!isColumnHidden(logical))
            return logical;
    }
    return 0;
}

// Whether `next` lies before the current cell, reading row by row, left to right.
bool GridView::isWrapped(const QModelIndex& next) const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !next.isValid())
        return false;
    if (next.row() != current.row())
        return next.row() < current.row();
    const QHeaderView* header = horizontalHeader();
    return header->visualIndex(next.column()) <= header->visualIndex(current.column());
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (action != MoveNext || !isWrapped(next))
        return next;
    if (!newRowAtEnd_ || !newRowAtEnd_())
        return {}; // Tab goes on to the next control
    return model()->index(model()->rowCount() - 1, firstVisibleColumn());
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::RevertModelCache && editor == delegate_->refusedEditor()) {
        editor->setFocus();
        return;
    }
    delegate_->forgetRefusal();
    QTableView::closeEditor(editor, hint);
}

// Leaving a refused cell by a click or a key that moves the current cell comes back to it.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    QWidget* editor = delegate_->refusedEditor();
    if (!editor || current == previous || delegate_->refusedIndex() != previous)
        return;
    selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
    editor->setFocus();
    // A click selects its cell after moving the current one; the refused cell stays selected.
    const QPersistentModelIndex refused = previous;
    QTimer::singleShot(0, this, [this, refused] {
        if (refused.isValid() && currentIndex() == refused)
            selectionModel()->select(refused, QItemSelectionModel::ClearAndSelect);
    });
}
