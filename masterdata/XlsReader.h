#pragma once

#include "SheetTable.h"

#include <QString>
#include <QStringList>

// Excel 97-2003 workbooks (.xls). Every cell as text: text as it is, numbers as CellText gives
// them, dates as yyyy-MM-dd, blanks as empty text. Throws WorkbookError.
class XlsReader {
public:
    // The worksheet named `sheetName` (compared without regard to case).
    static SheetTable read(const QString& path, const QString& sheetName);
    static QStringList sheetNames(const QString& path);
};
