#include "ColumnFit.h"

#include "GridView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {
constexpr int CellPadding = 12;
}

ColumnFit::ColumnFit(GridView* view) : QObject(view), view_(view), viewport_(view->viewport()) {
    viewport_->installEventFilter(this);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { onSectionResized(column, newSize); });
    // Rows scrolled into view may hold a longer value.
    connect(view_->verticalScrollBar(), &QAbstractSlider::valueChanged, this, &ColumnFit::fitSoon);
}

void ColumnFit::setColumns(const QVector<GridColumn>& columns) {
    columns_ = columns;
    held_.clear();
    widest_.clear();
    fitting_ = true;
    for (int c = 0; c < columns_.size(); ++c)
        view_->setColumnHidden(c, !columns_[c].visible);
    fitting_ = false;
    fit();
}

void ColumnFit::setColumnHidden(int column, bool hidden) {
    fitting_ = true;
    view_->setColumnHidden(column, hidden);
    fitting_ = false;
    fit();
}

void ColumnFit::fitSoon() {
    if (std::exchange(fitPending_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        if (fitPending_)
            fit();
    });
}

void ColumnFit::fit() {
    fitPending_ = false;
    QVector<int> widths(columns_.size(), 0);
    QVector<int> least(columns_.size(), 0);
    QVector<int> floor(columns_.size(), 0);
    QVector<int> fills;
    int used = 0;
    for (int c = 0; c < columns_.size(); ++c) {
        if (view_->isColumnHidden(c))
            continue;
        if (held_.contains(c)) {
            widths[c] = least[c] = floor[c] = view_->columnWidth(c);
        } else {
            least[c] = titleWidth(columns_[c]);
            floor[c] = shortTitleWidth(columns_[c], least[c]);
            widths[c] = valueWidth(c, least[c]);
            if (columns_[c].fill)
                fills << c;
        }
        used += widths[c];
    }
    const int spare = view_->viewport()->width() - used;
    if (spare > 0)
        spread(widths, fills, spare);
    else if (spare < 0)
        squeeze(widths, least, floor, fills, -spare);
    resizeColumns(widths);
}

int ColumnFit::neededWidth() {
    int needed = 0;
    for (int c = 0; c < columns_.size(); ++c) {
        if (!view_->isColumnHidden(c))
            needed +=
                held_.contains(c) ? view_->columnWidth(c) : valueWidth(c, titleWidth(columns_[c]));
    }
    return needed;
}

void ColumnFit::spread(QVector<int>& widths, const QVector<int>& fills, int spare) {
    for (int i = 0; i < fills.size(); ++i)
        widths[fills[i]] += spare / fills.size() + (i < spare % fills.size() ? 1 : 0);
}

// Values of the fill columns are cut, down to their titles, and then their titles, down to their
// short titles, when that spares the grid a scroll bar.
void ColumnFit::squeeze(QVector<int>& widths, const QVector<int>& least, const QVector<int>& floor,
                        const QVector<int>& fills, int lack) {
    if (fills.isEmpty() || room(widths, floor, fills) < lack)
        return;
    yield(widths, floor, fills, yield(widths, least, fills, lack));
}

// Takes up to `lack` from the fill columns, none below its `bound`, each in proportion to what
// it has above it. Returns what is still lacking.
int ColumnFit::yield(QVector<int>& widths, const QVector<int>& bound, const QVector<int>& fills,
                     int lack) {
    const int above = room(widths, bound, fills);
    if (above <= lack) {
        for (int f : fills)
            widths[f] = std::min(widths[f], bound[f]);
        return lack - above;
    }
    int cut = 0;
    for (int f : fills) {
        const int share = int(qint64(lack) * std::max(0, widths[f] - bound[f]) / above);
        widths[f] -= share;
        cut += share;
    }
    for (int i = 0; cut < lack; i = (i + 1) % fills.size()) {
        if (widths[fills[i]] > bound[fills[i]]) {
            --widths[fills[i]];
            ++cut;
        }
    }
    return 0;
}

int ColumnFit::room(const QVector<int>& widths, const QVector<int>& bound,
                    const QVector<int>& fills) {
    int room = 0;
    for (int f : fills)
        room += std::max(0, widths[f] - bound[f]);
    return room;
}

// Wide enough for its title (with room for the sort marker) and for its widest expected value,
// in the fonts the grid shows them in; never narrower than asked.
int ColumnFit::titleWidth(const GridColumn& column) const {
    const int title = headerTextWidth(column.shownTitle());
    const int value = view_->fontMetrics().horizontalAdvance(column.widestValue) + CellPadding;
    return std::max({column.width, title, column.widestValue.isEmpty() ? 0 : value});
}

// The width of a fill column with its short title and an ellipsis; `least` when it has none.
int ColumnFit::shortTitleWidth(const GridColumn& column, int least) const {
    if (!column.fill || column.shortTitle.isEmpty())
        return least;
    return std::min(least, headerTextWidth(column.shortTitle + QChar(0x2026)));
}

int ColumnFit::headerTextWidth(const QString& text) const {
    const QHeaderView* header = view_->horizontalHeader();
    const int marker =
        header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + CellPadding;
    return header->fontMetrics().horizontalAdvance(text) + marker;
}

int ColumnFit::valueWidth(int column, int least) {
    int& widest = widest_[column];
    widest = std::max(widest, view_->widestShownCell(column));
    return std::max(least, std::min(widest, view_->viewport()->width() / 2));
}

void ColumnFit::resizeColumns(const QVector<int>& widths) {
    fitting_ = true;
    for (int c = 0; c < widths.size(); ++c)
        if (!view_->isColumnHidden(c) && !held_.contains(c) && view_->columnWidth(c) != widths[c])
            view_->setColumnWidth(c, widths[c]);
    fitting_ = false;
}

void ColumnFit::onSectionResized(int column, int newSize) {
    if (fitting_ || newSize == 0 || view_->isColumnHidden(column))
        return;
    held_.insert(column);
    fitSoon(); // the fill columns take up what the clerk's width gave or took
}

bool ColumnFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_ && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
