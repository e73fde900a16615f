/*
 * Paints cells with their column's alignment and, in ellipsis columns, splits each cell into text
 * and a drawn "…" button. Painting, size hints, editor placement and clicks all take the button's
 * area from buttonRect, so they agree. setModelData calls the model itself and catches DbError: it
 * records the refused editor and cell for the view and shows the error. A value it accepts joins
 * the column's recent list, which later editors complete from.
 */
#include "CellDelegate.h"

#include "DbError.h"
#include "ErrorBoundary.h"

#include <QApplication>
#include <QCompleter>
#include <QItemEditorFactory>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>

// Columns without a stored alignment are centred (see initStyleOption).
void CellDelegate::setColumnAlignment(int column, Qt::Alignment alignment, bool ellipsis) {
    alignment_[column] = alignment;
    if (ellipsis)
        ellipsis_.insert(column);
    else
        ellipsis_.remove(column);
}

// Turning it on keeps any list already gathered for the column; turning it off drops the list.
void CellDelegate::setOffersRecentValues(int column, bool offers) {
    if (offers)
        recent_.insert(column, recent_.value(column));
    else
        recent_.remove(column);
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Only line-edit editors get a completer, parented to the editor so it goes with it; it
    // matches anywhere, ignoring case, so "ab" offers "Cabin".
    if (line && recent_.contains(index.column())) {
        auto* completer = new QCompleter(recent_.value(index.column()), line);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        line->setCompleter(completer);
    }
    return editor;
}

namespace {
constexpr int ButtonWidth = 18;
}

// Never wider than half the cell and inset one pixel: a cell at x 0, 100 wide and 24 high gives a
// button from x 82, 17 wide and 22 high.
QRect CellDelegate::buttonRect(const QRect& cell) {
    const int w = qMin(ButtonWidth, cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = alignment_.value(index.column(), Qt::AlignCenter) | Qt::AlignVCenter;
}

// The text beside the "…" button, not under it.
QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Adds the full ButtonWidth even where a narrow cell draws a smaller button.
    if (ellipsis_.contains(index.column()))
        size.rwidth() += ButtonWidth;
    return size;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    if (!ellipsis_.contains(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem textOption = option;
    // The text ends one pixel left of the button, so it is clipped before the button rather than
    // under it.
    textOption.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, textOption, index);
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

bool CellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only a left-button release inside the button is taken and consumed, so the base class never
    // sees it; every other event falls through.
    if (ellipsis_.contains(index.column()) && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            buttonRect(option.rect).contains(mouse->position().toPoint())) {
            emit ellipsisClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    if (ellipsis_.contains(index.column()))
        o.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::updateEditorGeometry(editor, o, index);
}

// The model is called from here rather than through the base class so that a refusal thrown by
// it never unwinds through Qt's frames, which do not free what they hold on the way.
void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    // The refusal is cleared first, so a commit that succeeds or has no value property leaves none
    // recorded. remember runs only after setData returns, so a refused value never enters the
    // recent list.
    refusedEditor_.clear();
    refusedIndex_ = QModelIndex();
    const QByteArray property = valueProperty(editor, model, index);
    if (property.isEmpty())
        return;
    try {
        model->setData(index, editor->property(property.constData()), Qt::EditRole);
        remember(index.column(), editor);
    } catch (const DbError& e) {
        refusedEditor_ = editor;
        refusedIndex_ = index;
        ErrorBoundary::show(editor->window(), e);
    }
}

QByteArray CellDelegate::valueProperty(const QWidget* editor, const QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    // The editor's user property comes first; without one, the factory names the property for the
    // model value's type. An empty name makes setModelData do nothing.
    QByteArray name = editor->metaObject()->userProperty().name();
    if (name.isEmpty()) {
        const QItemEditorFactory* factory =
            itemEditorFactory() ? itemEditorFactory() : QItemEditorFactory::defaultFactory();
        name = factory->valuePropertyName(model->data(index, Qt::EditRole).userType());
    }
    return name;
}

void CellDelegate::forgetRefusal() {
    refusedEditor_.clear();
    refusedIndex_ = QModelIndex();
}

void CellDelegate::remember(int column, QWidget* editor) const {
    // Blank text is skipped, and an exact duplicate is moved to the front: [A, B, C] plus B gives
    // [B, A, C]. Past 20 entries the oldest is dropped, and text is stored untrimmed.
    constexpr int Kept = 20;
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || !recent_.contains(column) || line->text().trimmed().isEmpty())
        return;
    QStringList& values = recent_[column];
    values.removeAll(line->text());
    values.prepend(line->text());
    while (values.size() > Kept)
        values.removeLast();
}
