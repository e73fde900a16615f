/*
 * Buffers CSV lines in memory and writes only whole lines to the output file. Each cell is
 * formatted by the kind of its column as given to beginSheet, which must come first and only once.
 */
#include "CsvSheetWriter.h"

#include "DbError.h"
#include "SheetCell.h"

#include <QDir>

namespace {
constexpr qsizetype FlushBytes = 1 << 16;
}

CsvSheetWriter::CsvSheetWriter(const QString& path) : out_(path) {
    // The buffer has room for a flush's worth plus a last line that overshoots it, and the
    // byte-order mark goes in before anything else.
    buffer_.reserve(2 * FlushBytes);
    buffer_ += "\xEF\xBB\xBF";
}

void CsvSheetWriter::beginSheet(const QString&, const QVector<SheetColumn>& columns) {
    if (begun_)
        throw DbError(QStringLiteral("CSV 文件“%1”只能保存一个表格。")
                          .arg(QDir::toNativeSeparators(out_.target())));
    begun_ = true;
    columns_ = columns;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            buffer_ += ',';
        SheetCell::appendCsvField(buffer_, columns[i].title, SheetColumn::Kind::Text);
    }
    endLine();
}

void CsvSheetWriter::writeRow(const QVariantList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            buffer_ += ',';
        // A cell beyond the known columns takes a default column's kind.
        SheetCell::appendCsvField(buffer_, cells[i], columns_.value(i).kind);
    }
    endLine();
}

void CsvSheetWriter::writeTotals(const QVariantList& cells) {
    writeRow(cells);
}

void CsvSheetWriter::commit() {
    out_.device().write(buffer_);
    buffer_.clear();
    out_.commit();
}

void CsvSheetWriter::endLine() {
    buffer_ += "\r\n";
    if (buffer_.size() >= FlushBytes) {
        out_.device().write(buffer_);
        buffer_.resize(0);
    }
}
