#pragma once

#include "SafeOutputFile.h"
#include "SheetWriter.h"

#include <QByteArray>

// Comma-separated values in UTF-8 behind a byte-order mark, so spreadsheet programs read the
// Chinese texts right; fields as SheetCell::csvField writes them, lines ended by CR LF.
class CsvSheetWriter : public SheetWriter {
public:
    explicit CsvSheetWriter(const QString& path);

    void beginSheet(const QString& name, const QVector<SheetColumn>& columns) override;
    void writeRow(const QVariantList& cells) override;
    void writeTotals(const QVariantList& cells) override;
    void commit() override;

private:
    void endLine();

    SafeOutputFile out_;
    QVector<SheetColumn> columns_;
    bool begun_ = false;
    QByteArray buffer_; // whole lines, written out once it passes a size
};
