#pragma once

#include "SheetColumn.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <optional>

// A table written row by row into a spreadsheet file without keeping the rows, so a list of any
// length takes the same memory. Values are typed as their column's kind says (null: an empty
// cell). The file appears only complete, at commit(); a writer dropped before that leaves the
// target as it was. Failures throw DbError naming the file.
class SheetWriter {
public:
    enum class Format { Xlsx, Csv };

    virtual ~SheetWriter() = default;

    // An Excel workbook (sheets and formats) or a UTF-8 text file with a byte-order mark (one
    // table: a second sheet is refused).
    static std::unique_ptr<SheetWriter> create(Format format, const QString& path);

    // The kind of file a name asks for: .xlsx or .csv (any case); nothing for another.
    static std::optional<Format> formatOf(const QString& path);

    // Starts a sheet with a title row.
    virtual void beginSheet(const QString& name, const QVector<SheetColumn>& columns) = 0;
    virtual void writeRow(const QVariantList& cells) = 0;
    // The totals row at the end of a sheet, in bold where the format has it.
    virtual void writeTotals(const QVariantList& cells) = 0;
    virtual void commit() = 0;
};
