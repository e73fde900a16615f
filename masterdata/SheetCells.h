#pragma once

#include "SheetTable.h"

#include <QDataStream>
#include <QString>
#include <QVector>

// The cells of one worksheet as a reader finds them, kept by the cells present rather than by
// the rows and columns they span: a sheet with one cell in its last column costs one cell. What
// one import may hold is capped; beyond it, and on a cell holding a NUL character, the file is
// refused with a WorkbookError naming why (and the cell).
class SheetCells {
public:
    struct Cell {
        int row = 0;    // from 0; row 0 holds the headers
        int column = 0; // from 0
        QString text;
    };

    static constexpr qsizetype MaxCells = 4'000'000;
    static constexpr qsizetype MaxCharacters = 64 * 1024 * 1024;

    // An empty text is no cell: blank cells are left out.
    void add(int row, int column, const QString& text);
    const QVector<Cell>& cells() const { return cells_; }
    // The table an import reads: the headers of row 0, and every later row over the columns
    // that have a header (a column without one cannot be asked for), in column order.
    SheetTable table() const;

    // "AB7": how a spreadsheet names the cell.
    static QString cellName(int row, int column);

private:
    QVector<Cell> cells_;
    qsizetype characters_ = 0;
};

QDataStream& operator<<(QDataStream& out, const SheetCells::Cell& cell);
QDataStream& operator>>(QDataStream& in, SheetCells::Cell& cell);
