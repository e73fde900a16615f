#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVector>

#include "GridColumn.h"

class GridView;

// Sizes a grid's columns: each wide enough for its title, its widest expected value and the
// widest value the clerk has seen in it on screen (up to half the grid; it does not narrow
// again as rows are read anew, so nothing jumps under the clerk). The fill columns take
// the width the others leave over, so the last column ends at the grid's right edge, and give
// up their values' width, then their titles down to their short titles, when that keeps every
// column on screen. A column the clerk resized by hand keeps that width.
class ColumnFit : public QObject {
    Q_OBJECT
public:
    explicit ColumnFit(GridView* view);

    void setColumns(const QVector<GridColumn>& columns);
    void setColumnHidden(int column, bool hidden);
    // Fits once the events queued now are handled, however often it is asked meanwhile.
    void fitSoon();
    void fit();
    // The width every shown column asks for, before the fill columns take any spare width.
    int neededWidth();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int titleWidth(const GridColumn& column) const;
    int shortTitleWidth(const GridColumn& column, int least) const;
    int headerTextWidth(const QString& text) const;
    int valueWidth(int column, int least);
    static void spread(QVector<int>& widths, const QVector<int>& fills, int spare);
    static void squeeze(QVector<int>& widths, const QVector<int>& least, const QVector<int>& floor,
                        const QVector<int>& fills, int lack);
    static int yield(QVector<int>& widths, const QVector<int>& bound, const QVector<int>& fills,
                     int lack);
    static int room(const QVector<int>& widths, const QVector<int>& bound,
                    const QVector<int>& fills);
    void resizeColumns(const QVector<int>& widths);
    void onSectionResized(int column, int newSize);

    GridView* view_;
    QWidget* viewport_; // compared with only: the view may be half gone when it sends events
    QVector<GridColumn> columns_;
    QSet<int> held_;         // resized by hand
    QHash<int, int> widest_; // of a column's values seen on screen
    bool fitting_ = false;
    bool fitPending_ = false;
};
