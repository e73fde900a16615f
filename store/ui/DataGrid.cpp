#include "DataGrid.h"

#include "CellDelegate.h"
#include "ColumnFit.h"
#include "Currency.h"
#include "DbError.h"
#include "ErrorBoundary.h"
#include "FindDialog.h"
#include "GridFooter.h"
#include "GridPlace.h"
#include "GridView.h"
#include "RowSetModel.h"
#include "TitledProxyModel.h"
#include "ValueText.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    delegate_ = new CellDelegate(this);
    view_ = new GridView(delegate_, this);
    view_->setObjectName(QStringLiteral("view"));
    fit_ = new ColumnFit(view_);
    view_->setAlternatingRowColors(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setTabKeyNavigation(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    fitRowNumbers();
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    view_->setNewRowAtEnd([this] { return startRowAtEnd(); });
    footer_ = new GridFooter(view_, this);
    footer_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);
    setFocusProxy(view_);

    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The header moves its indicator to any clicked title; the marker is ours to set.
        setSortMarker(markerField_, sortMarker(markerField_));
        if (section >= 0 && section < columns_.size())
            emit titleClicked(columns_[section].field);
    });
    connect(delegate_, &CellDelegate::ellipsisClicked, this, [this](const QModelIndex& index) {
        emit ellipsisClicked(columns_.value(index.column()).field);
    });
    connect(view_, &QTableView::clicked, this, &DataGrid::cellClicked);
    // The focus entering the grid from another control. Moving between the view and its cell
    // editor is not entering, nor is the focus coming back (from none) as a window reactivates.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && now && isAncestorOf(now) && !isAncestorOf(old))
            emit entered();
    });
    connect(view_, &QTableView::doubleClicked, this, &DataGrid::doubleClicked);
    applyEditTriggers();
}

void DataGrid::setRowSet(RowSet* rowSet, const QVector<GridColumn>& columns) {
    if (rowSet_)
        disconnect(rowSet_, nullptr, this, nullptr);
    rowSet_ = rowSet;
    columns_ = columns;
    QStringList fields, titles;
    for (const GridColumn& c : columns) {
        fields << c.field;
        titles << c.shownTitle();
    }
    delete titles_;
    delete model_;
    model_ = new RowSetModel(rowSet, fields, this);
    titles_ = new TitledProxyModel(this);
    titles_->setTitles(titles);
    titles_->setLook([this](const QModelIndex& index, int role) { return look(index, role); });
    titles_->setSourceModel(model_);
    view_->setModel(titles_);
    for (int c = 0; c < columns.size(); ++c) {
        delegate_->setColumnAlignment(c, columns[c].alignment, columns[c].ellipsis);
        delegate_->setOffersRecentValues(c, columns[c].recentValues);
    }
    fit_->setColumns(columns);
    footer_->setColumns(columns);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onViewCurrentChanged);
    // After the view's own handlers: it has dropped its editor and current cell by then.
    connect(titles_, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::keepPlace);
    connect(titles_, &QAbstractItemModel::modelReset, this, &DataGrid::restorePlace);
    connect(rowSet_, &RowSet::dataChanged, this, [this](const QString& column) {
        if (column.isEmpty())
            syncCurrentFromRowSet();
        refreshFooter();
    });
    connect(rowSet_, &RowSet::rowsReset, this, [this] {
        syncCurrentFromRowSet();
        refreshFooter();
    });
    connect(rowSet_, &RowSet::rowRemoved, this, &DataGrid::refreshFooter);
    connect(rowSet_, &RowSet::rowsAppended, this, &DataGrid::refreshFooter);
    connect(rowSet_, &RowSet::rowsReset, this, &DataGrid::fitRowNumbers);
    connect(rowSet_, &RowSet::rowsAppended, this, &DataGrid::fitRowNumbers);
    connect(rowSet_, &RowSet::rowInserted, this, &DataGrid::fitRowNumbers);
    connect(rowSet_, &RowSet::stateChanged, this, &DataGrid::refreshFooter);
    const auto fitSoon = [this] { fit_->fitSoon(); }; // a value may have grown longer
    connect(rowSet_, &RowSet::rowsReset, this, fitSoon);
    connect(rowSet_, &RowSet::rowsAppended, this, fitSoon);
    connect(rowSet_, &RowSet::rowInserted, this, fitSoon);
    connect(rowSet_, &RowSet::rowUpdated, this, fitSoon);
    syncCurrentFromRowSet();
    refreshFooter();
}

// The row-number strip takes the width of its largest number, two digits at least.
void DataGrid::fitRowNumbers() {
    const int rows = rowSet_ && rowSet_->isOpen() ? rowSet_->rowCount() : 0;
    const int digits = std::max(2, int(QString::number(rows).size()));
    QHeaderView* strip = view_->verticalHeader();
    const int width = strip->fontMetrics().horizontalAdvance(QString(digits, u'9')) + 12;
    if (strip->width() == width)
        return;
    strip->setFixedWidth(width);
    view_->fitGeometry(); // else the wider strip covers the start of the first column
}

void DataGrid::widenWindowToShowAll() {
    QWidget* w = window();
    const int lack = fit_->neededWidth() - view_->viewport()->width();
    if (lack <= 0 || !w->screen())
        return;
    w->resize(std::min(w->width() + lack, w->screen()->availableGeometry().width()), w->height());
    if (QWidget* parent = w->parentWidget())
        w->move(parent->window()->geometry().center() - w->rect().center());
}

void DataGrid::applyEditTriggers() {
    view_->setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
}

void DataGrid::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    applyEditTriggers();
}

void DataGrid::setFooterVisible(bool visible) {
    footer_->setVisible(visible);
}

int DataGrid::fieldIndex(const QString& field) const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field == field)
            return c;
    return -1;
}

void DataGrid::setColumnVisible(const QString& field, bool visible) {
    const int c = fieldIndex(field);
    if (c >= 0) {
        columns_[c].visible = visible;
        fit_->setColumnHidden(c, !visible);
        footer_->update();
    }
}

bool DataGrid::isColumnVisible(const QString& field) const {
    const int c = fieldIndex(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

void DataGrid::setSortMarker(const QString& field, std::optional<Qt::SortOrder> order) {
    QHeaderView* header = view_->horizontalHeader();
    const int c = fieldIndex(field);
    if (!order || c < 0) {
        markerField_.clear();
        header->setSortIndicatorShown(false);
        return;
    }
    markerField_ = field;
    markerOrder_ = *order;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(c, *order);
}

std::optional<Qt::SortOrder> DataGrid::sortMarker(const QString& field) const {
    if (field != markerField_ || markerField_.isEmpty())
        return std::nullopt;
    return markerOrder_;
}

int DataGrid::visibleColumnCount() const {
    int n = 0;
    for (int c = 0; c < columns_.size(); ++c)
        n += view_->isColumnHidden(c) ? 0 : 1;
    return n;
}

int DataGrid::selectedColumn() const {
    const int current = view_->currentIndex().column();
    int visible = 0;
    for (int c = 0; c < columns_.size(); ++c) {
        if (view_->isColumnHidden(c))
            continue;
        if (c == current)
            return visible;
        ++visible;
    }
    return 0;
}

void DataGrid::setSelectedColumn(int visibleIndex) {
    int visible = 0;
    for (int c = 0; c < columns_.size(); ++c) {
        if (view_->isColumnHidden(c))
            continue;
        if (visible++ == visibleIndex) {
            const int row = qMax(0, view_->currentIndex().row());
            view_->setCurrentIndex(titles_->index(row, c));
            return;
        }
    }
}

QVariant DataGrid::footerSum(const QString& field) const {
    if (!rowSet_ || !rowSet_->isOpen())
        return {};
    const bool money = rowSet_->columnType(field) == qMetaTypeId<Currency>();
    Currency moneySum;
    long double sum = 0;
    try {
        for (int row = 0; row < rowSet_->rowCount(); ++row) {
            const QVariant v = rowSet_->value(row, field);
            if (money)
                moneySum += v.isNull() ? Currency() : v.value<Currency>();
            else
                sum += v.toDouble();
        }
    } catch (const DbError&) {
        // Shown in the footer cell itself: an error box on every refresh would be worse.
        return QStringLiteral("合计超出金额范围");
    }
    return money ? QVariant::fromValue(moneySum) : QVariant(double(sum));
}

void DataGrid::refreshFooter() {
    if (footer_->isHidden())
        return;
    QVector<QString> texts(columns_.size());
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].footer == GridColumn::Footer::Text)
            texts[c] = columns_[c].footerText;
        else if (columns_[c].footer == GridColumn::Footer::Sum)
            texts[c] = ValueText::display(footerSum(columns_[c].field));
    }
    footer_->setTexts(texts);
}

void DataGrid::syncCurrentFromRowSet() {
    if (!rowSet_ || !titles_)
        return;
    // A sorted list shows its first rows before the current row has found its place.
    const int row = rowSet_->isOpen() && !rowSet_->isPlacingCurrent() ? rowSet_->currentRow() : -1;
    if (row < 0 || row == view_->currentIndex().row())
        return;
    syncing_ = true;
    const int column = qMax(0, view_->currentIndex().column());
    view_->setCurrentIndex(titles_->index(row, column));
    view_->scrollTo(view_->currentIndex());
    syncing_ = false;
}

// The rows are being replaced (another desk's change read in, a sort): the clerk's cell, its
// editor and the rows on screen are kept, and the view's passing stop at the first row is no
// move of the row set.
void DataGrid::keepPlace() {
    kept_ = GridPlace::of(*view_);
    syncing_ = true;
}

void DataGrid::restorePlace() {
    if (!kept_)
        return;
    const GridPlace place = *std::exchange(kept_, std::nullopt);
    syncing_ = false;
    // The row set is gone (the model resets as it is destroyed): nothing to come back to.
    if (!rowSet_ || !rowSet_->isOpen() || rowSet_->isPlacingCurrent())
        return;
    const int row = rowSet_->currentRow();
    view_->fitGeometry();
    syncing_ = true;
    place.restore(*view_, row, !currentKey_.isNull() && rowSet_->keyOf(row) == currentKey_);
    syncing_ = false;
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The view went back meanwhile (to a cell whose value was refused).
    if (current != view_->currentIndex())
        return;
    if (!kept_ && rowSet_)
        currentKey_ = rowSet_->keyOf(current.row());
    if (previous.isValid() && current.column() != previous.column())
        emit columnExited();
    if (syncing_ || !rowSet_ || !current.isValid() || current.row() == rowSet_->currentRow())
        return;
    // Leaving a row posts it; when that is refused the row stays current.
    if (!ErrorBoundary::run(window(), [&] { rowSet_->moveTo(current.row()); }))
        syncCurrentFromRowSet();
}

bool DataGrid::startRowAtEnd() {
    if (readOnly_ || !rowsEditable_ || !rowSet_ || !rowSet_->isOpen() ||
        rowSet_->isUntouchedInsert())
        return false;
    return ErrorBoundary::run(window(), [this] { rowSet_->append(); });
}

void DataGrid::showFindDialog() {
    if (!findDialog_) {
        findDialog_ = new FindDialog(this);
        connect(findDialog_, &FindDialog::findNext, this,
                [this](const QString& text, Qt::CaseSensitivity cs) {
                    bool found = false;
                    if (!ErrorBoundary::run(window(), [&] { found = findNext(text, cs); }))
                        return;
                    if (!found)
                        QMessageBox::information(this, QStringLiteral("信息"),
                                                 QStringLiteral("找不到“%1”").arg(text));
                });
    }
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}

bool DataGrid::findNext(const QString& text, Qt::CaseSensitivity cs) {
    if (!rowSet_ || !rowSet_->isOpen())
        return false;
    rowSet_->fetchAll(); // the search wraps around the whole list
    if (rowSet_->rowCount() == 0)
        return false;
    const int rows = rowSet_->rowCount();
    const int start = rowSet_->currentRow();
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step) % rows;
        for (int c = 0; c < columns_.size(); ++c) {
            if (view_->isColumnHidden(c))
                continue;
            if (ValueText::display(rowSet_->value(row, columns_[c].field)).contains(text, cs)) {
                rowSet_->moveTo(row);
                view_->setCurrentIndex(titles_->index(row, c));
                return true;
            }
        }
    }
    return false;
}

void DataGrid::confirmAndDelete() {
    if (!rowSet_ || rowSet_->currentRow() < 0)
        return;
    if (QMessageBox::question(this, QStringLiteral("信息"), QStringLiteral("删除这一行吗?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        ErrorBoundary::run(window(), [this] { rowSet_->deleteCurrent(); });
}

// Commits a value being typed into a cell, as leaving the cell does, before a key acts on the
// row; false when the value was refused (its editor stays open for correction).
bool DataGrid::commitTyping() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != view_ && view_->isAncestorOf(focus))
        view_->setFocus(); // the editor commits and closes as the focus leaves it
    return !delegate_->refusedEditor();
}

// F4 or Alt+↓ in a column with a "…" button presses it, as a combo box opens its list.
bool DataGrid::pressEllipsis(QKeyEvent* event) {
    const bool key = (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) ||
                     (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
    const int column = view_->currentIndex().column();
    if (!key || column < 0 || !columns_.value(column).ellipsis)
        return false;
    if (commitTyping())
        emit ellipsisClicked(columns_[column].field);
    return true;
}

bool DataGrid::handleKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        showFindDialog();
        return true;
    }
    if (!rowSet_ || !rowSet_->isOpen())
        return false;
    if (pressEllipsis(event))
        return true;
    const bool editable = !readOnly_ && rowsEditable_;
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier && editable) {
        if (commitTyping())
            confirmAndDelete();
        return true;
    }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && editable) {
        if (commitTyping())
            ErrorBoundary::run(window(), [this] { rowSet_->insert(); });
        return true;
    }
    // Arrow-down on the last row read so far moves on to the rows still being read.
    if (event->key() == Qt::Key_Down && rowSet_->isFetching())
        ErrorBoundary::run(window(), [this] { rowSet_->fetchAll(); });
    const bool atLastRow =
        rowSet_->rowCount() == 0 || rowSet_->currentRow() == rowSet_->rowCount() - 1;
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && editable &&
        atLastRow && !rowSet_->isUntouchedInsert()) {
        if (commitTyping())
            ErrorBoundary::run(window(), [this] { rowSet_->append(); });
        return true;
    }
    return false;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut && rowSet_ && rowSet_->isUntouchedInsert() &&
            leavesForAnotherControl(static_cast<QFocusEvent*>(event)))
            rowSet_->cancel();
    } else if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        emit mousePressed();
    }
    return QWidget::eventFilter(watched, event);
}

// An untouched new row is let go when the user moves on to another control, not when another
// window takes the focus: a window opened from the row (the goods picker) fills that row, and
// with the row gone it would fill the one before it.
bool DataGrid::leavesForAnotherControl(const QFocusEvent* event) const {
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return false;
    QWidget* next = QApplication::focusWidget();
    return !next || (next->window() == window() && !view_->isAncestorOf(next));
}

void DataGrid::setMutedRows(std::function<bool(int row)> muted) {
    muted_ = std::move(muted);
    view_->viewport()->update();
}

std::optional<QVariant> DataGrid::look(const QModelIndex& index, int role) const {
    if (!rowSet_ || !index.isValid() || index.column() >= columns_.size())
        return std::nullopt;
    if (role == Qt::ForegroundRole && muted_ && muted_(index.row()))
        return QColor(Qt::gray);
    const GridColumn& column = columns_[index.column()];
    if (!column.text)
        return std::nullopt;
    if (role == Qt::DisplayRole)
        return column.text(rowSet_->value(index.row(), column.field));
    // The text stands in for a yes/no column's check box.
    if (role == Qt::CheckStateRole)
        return QVariant();
    return std::nullopt;
}
