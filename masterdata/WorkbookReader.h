#pragma once

#include "SheetTable.h"

#include <QString>

// The one sheet an import reads from a file, chosen by the file's extension (case ignored):
// .xls and .xlsx give the worksheet named after the file (its name less the extension), .csv
// its only sheet. Throws WorkbookError.
class WorkbookReader {
public:
    static SheetTable read(const QString& path);
    // The worksheet an import looks for in `path`.
    static QString sheetNameFor(const QString& path);
    // For file dialogs: the workbook kinds read, .xls first.
    static QString fileFilter();
};
