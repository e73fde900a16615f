#include "CsvSheetWriter.h"

#include "DbError.h"
#include "SheetCell.h"

#include <QDir>

namespace {
constexpr qsizetype FlushBytes = 1 << 16;
}

CsvSheetWriter::CsvSheetWriter(const QString& path) : out_(path) {
    buffer_ = QByteArrayLiteral("\xEF\xBB\xBF");
}

void CsvSheetWriter::beginSheet(const QString&, const QVector<SheetColumn>& columns) {
    if (begun_)
        throw DbError(QStringLiteral("CSV 文件“%1”只能保存一个表格。")
                          .arg(QDir::toNativeSeparators(out_.target())));
    begun_ = true;
    columns_ = columns;
    QStringList titles;
    for (const SheetColumn& c : columns)
        titles << SheetCell::csvField(c.title, SheetColumn::Kind::Text);
    writeLine(titles);
}

void CsvSheetWriter::writeRow(const QVariantList& cells) {
    line_.clear();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line_ += u',';
        line_ += SheetCell::csvField(cells[i], columns_.value(i).kind);
    }
    buffer_ += line_.toUtf8();
    buffer_ += "\r\n";
    flushFull();
}

void CsvSheetWriter::writeTotals(const QVariantList& cells) {
    writeRow(cells);
}

void CsvSheetWriter::commit() {
    out_.device().write(buffer_);
    buffer_.clear();
    out_.commit();
}

void CsvSheetWriter::writeLine(const QStringList& fields) {
    buffer_ += fields.join(u',').toUtf8();
    buffer_ += "\r\n";
    flushFull();
}

void CsvSheetWriter::flushFull() {
    if (buffer_.size() >= FlushBytes) {
        out_.device().write(buffer_);
        buffer_.clear();
    }
}
