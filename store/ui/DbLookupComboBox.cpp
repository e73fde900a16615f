/*
 * Lists the values of one key column of a row set and keeps the chosen key in key_. Picking an
 * entry moves that row set to the entry's row. fillItems rebuilds the entries, one per row in row
 * order, whenever the list's rows change, so an entry's index is its row number. Index changes the
 * code makes itself are made with the box's signals blocked, so only a user's pick emits picked.
 * In button-only mode the box paints just its button and opens its list right-aligned under it.
 */
#include "DbLookupComboBox.h"

#include "ValueText.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>

DbLookupComboBox::DbLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus); // the wheel gives no focus
    connect(this, &QComboBox::activated, this, &DbLookupComboBox::pick);
}

// The entry's own row, also when several rows share its name.
void DbLookupComboBox::pick(int index) {
    const QVariant key = itemData(index);
    key_ = key;
    // The row check guards against an index outside the list, as when rows were removed since the
    // entries were filled.
    if (list_ && list_->isOpen() && index >= 0 && index < list_->rowCount() &&
        list_->currentRow() != index)
        list_->moveTo(index);
    {
        // Blocked so that setting the index adds no signal of its own; picked alone reports the
        // choice.
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    emit picked(key);
}

// Ignored, the wheel event goes on to the parent, so scrolling a form past the box leaves its
// entry alone.
void DbLookupComboBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

// Keys that would step through the entries of the closed box open the list instead, where
// they move the highlight and Enter picks. Other keys pass on to the window.
void DbLookupComboBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool upOrDown = key == Qt::Key_Up || key == Qt::Key_Down;
    if (key == Qt::Key_F4 || key == Qt::Key_Space || (alt && upOrDown)) {
        QComboBox::keyPressEvent(event); // opens the list
        return;
    }
    // Without Alt these keys would change the entry of the closed box; here they open the list
    // instead.
    const bool steps = !alt && (upOrDown || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                                key == Qt::Key_Home || key == Qt::Key_End);
    const QString text = event->text();
    const bool types = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!steps && !types) {
        event->ignore();
        return;
    }
    showPopup();
    // The typed character jumps the open list's highlight to a matching name.
    if (types)
        view()->keyboardSearch(text);
    event->accept();
}

void DbLookupComboBox::setListSource(RowSet* list, const QString& keyColumn) {
    // Without this, a new list source would leave the old one still refilling the entries.
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyColumn_ = keyColumn;
    if (list_) {
        for (auto signal : {&RowSet::rowInserted, &RowSet::rowRemoved, &RowSet::rowUpdated})
            connect(list_, signal, this, &DbLookupComboBox::fillItems);
        connect(list_, &RowSet::rowsReset, this, &DbLookupComboBox::fillItems);
    }
    fillItems();
}

void DbLookupComboBox::fillItems() {
    const QSignalBlocker blocker(this);
    clear();
    if (list_ && list_->isOpen()) {
        for (int row = 0; row < list_->rowCount(); ++row) {
            const QVariant key = list_->value(row, keyColumn_);
            addItem(ValueText::display(key), key);
        }
    }
    // An invalid key_ shows no entry. With key_ "B" and rows A, B, B, the index is 1.
    const int row = key_.isValid() ? firstRowWithKey(key_) : -1;
    setCurrentIndex(row);
}

int DbLookupComboBox::firstRowWithKey(const QVariant& key) const {
    if (!list_ || !list_->isOpen())
        return -1;
    for (int row = 0; row < list_->rowCount(); ++row)
        if (list_->value(row, keyColumn_) == key)
            return row;
    return -1;
}

void DbLookupComboBox::setKeyValue(const QVariant& key) {
    key_ = key;
    const int row = firstRowWithKey(key);
    // row is only 0 or more when list_ is set and open, so list_ is not null here.
    if (row >= 0 && list_->currentRow() != row)
        list_->moveTo(row);
    const QSignalBlocker blocker(this);
    setCurrentIndex(row);
}

void DbLookupComboBox::showKey(const QVariant& key) {
    key_ = key;
    const QSignalBlocker blocker(this);
    // A null key shows an empty box without searching the list.
    setCurrentIndex(key.isNull() ? -1 : firstRowWithKey(key));
}

QVariant DbLookupComboBox::keyValue() const {
    // A key that no row holds gives an invalid value rather than key_.
    return currentIndex() >= 0 ? key_ : QVariant();
}

void DbLookupComboBox::setDropDownWidth(int pixels) {
    dropDownWidth_ = pixels;
}

void DbLookupComboBox::setButtonOnly() {
    buttonOnly_ = true;
    setFixedWidth(22);
}

// Wide enough for the longest name, so names that differ only at their end can be told apart.
int DbLookupComboBox::listWidth() const {
    // The scroll bar's width counts only when the list scrolls, e.g. 12 entries with 10 visible.
    const int scrollBar =
        count() > maxVisibleItems() ? view()->verticalScrollBar()->sizeHint().width() : 0;
    const int names = view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + scrollBar;
    return std::max(dropDownWidth_, names);
}

void DbLookupComboBox::showPopup() {
    const QRect desk = screen()->availableGeometry();
    // Capped at the screen's width so a very long name cannot push the list off screen.
    view()->setMinimumWidth(std::min(listWidth(), desk.width()));
    QComboBox::showPopup();
    if (!buttonOnly_)
        return;
    QWidget* popup = view()->window();
    // The popup's right edge lines up with the box's right edge, but never goes past the screen's
    // left edge.
    const int right = mapToGlobal(QPoint(width(), 0)).x();
    popup->move(std::max(desk.left(), right - popup->width()), popup->y());
}

void DbLookupComboBox::paintEvent(QPaintEvent* event) {
    if (!buttonOnly_) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear(); // the edit beside shows the name
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}
