/*
 * Maps a format to its writer class and a file name's suffix to its format.
 */
#include "SheetWriter.h"

#include "CsvSheetWriter.h"
#include "XlsxSheetWriter.h"

#include <QFileInfo>

std::unique_ptr<SheetWriter> SheetWriter::create(Format format, const QString& path) {
    // Any format other than Csv gets the workbook writer.
    if (format == Format::Csv)
        return std::make_unique<CsvSheetWriter>(path);
    return std::make_unique<XlsxSheetWriter>(path);
}

std::optional<SheetWriter::Format> SheetWriter::formatOf(const QString& path) {
    // The suffix is lowercased: "a.XLSX" is Xlsx, while "a.xls" or a name without a suffix gives
    // nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx")
        return Format::Xlsx;
    if (suffix == u"csv")
        return Format::Csv;
    return std::nullopt;
}
