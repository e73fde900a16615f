/*
 * Collects a worksheet's non-blank cells with running caps on their count and characters, then
 * lays them out as a SheetTable over the columns that row 0 names. table maps each headed sheet
 * column to a dense table column and sizes each data row to the furthest headed column it reaches.
 * It then drops trailing empty rows and checks the total span against its own cap before
 * allocating. The stream operators carry cells across a QDataStream.
 */
#include "SheetCells.h"

#include "WorkbookError.h"

#include <QHash>
#include <QMap>
#include <algorithm>

namespace {

// Rows times the header columns they reach, in the table an import works on.
constexpr qsizetype MaxSpannedCells = 8'000'000;

WorkbookError tooLarge(const QString& what) {
    return WorkbookError(QStringLiteral("工作表太大：%1。一次导入最多读取 %2 个单元格，"
                                        "请把工作表分成几个文件导入。")
                             .arg(what)
                             .arg(SheetCells::MaxCells));
}

} // namespace

QString SheetCells::cellName(int row, int column) {
    QString letters;
    // Bijective base 26: column 0 gives A, 25 gives Z, and 26 gives c=27, which prepends A and
    // leaves c=1, then another A, so AA.
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

void SheetCells::add(int row, int column, const QString& text) {
    if (text.isEmpty())
        return;
    // Stored, the text would end at the NUL without a word: the file is refused instead.
    if (text.contains(QChar(0)))
        throw WorkbookError(QStringLiteral("第 %1 行第 %2 列（单元格 %3）含有空字符（NUL），"
                                           "文件可能已损坏，没有导入。")
                                .arg(row + 1)
                                .arg(column + 1)
                                .arg(cellName(row, column)));
    // The count is checked before appending, so at most MaxCells cells are ever held.
    if (cells_.size() >= MaxCells)
        throw tooLarge(QStringLiteral("单元格超过 %1 个").arg(MaxCells));
    characters_ += text.size();
    if (characters_ > MaxCharacters)
        throw tooLarge(QStringLiteral("文字超过 %1 个字符").arg(MaxCharacters));
    cells_.append({row, column, text});
}

SheetTable SheetCells::table() const {
    QMap<int, QString> headerCells;
    int lastRow = -1;
    for (const Cell& cell : cells_) {
        if (cell.row == 0)
            headerCells.insert(cell.column, cell.text);
        lastRow = std::max(lastRow, cell.row);
    }
    SheetTable table;
    QHash<int, int> place; // sheet column -> table column
    for (auto it = headerCells.begin(); it != headerCells.end(); ++it) {
        // QMap iterates in sheet column order, so headers in sheet columns B, D and F become table
        // columns 0, 1 and 2.
        place.insert(it.key(), int(table.headers.size()));
        table.headers << it.value();
    }
    // A data row whose cells all lie under unheaded columns keeps width 0 and becomes an empty
    // list.
    QVector<int> width(std::max(lastRow, 0)); // data row r - 1 reaches this many columns
    for (const Cell& cell : cells_)
        if (cell.row > 0 && place.contains(cell.column))
            width[cell.row - 1] = std::max(width[cell.row - 1], place.value(cell.column) + 1);
    // Rows after the last one with a cell under a header are blank: they are left out.
    while (!width.isEmpty() && width.last() == 0)
        width.removeLast();
    qsizetype spanned = 0;
    for (int w : width)
        spanned += w;
    // This cap counts the cells the table will allocate, blanks included, which MaxCells alone
    // does not bound.
    if (spanned > MaxSpannedCells)
        throw tooLarge(QStringLiteral("%1 行、%2 列").arg(width.size()).arg(table.headers.size()));
    table.rows.resize(width.size());
    for (int r = 0; r < width.size(); ++r)
        table.rows[r].resize(width[r]);
    for (const Cell& cell : cells_)
        if (cell.row > 0 && cell.row - 1 < width.size() && place.contains(cell.column))
            table.rows[cell.row - 1][place.value(cell.column)] = cell.text;
    return table;
}

QDataStream& operator<<(QDataStream& out, const SheetCells::Cell& cell) {
    return out << qint32(cell.row) << qint32(cell.column) << cell.text;
}

QDataStream& operator>>(QDataStream& in, SheetCells::Cell& cell) {
    qint32 row = 0;
    qint32 column = 0;
    in >> row >> column >> cell.text;
    cell.row = row;
    cell.column = column;
    return in;
}
