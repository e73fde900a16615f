#pragma once

#include "SheetTable.h"

#include <QByteArray>
#include <QString>

// Office Open XML workbooks (.xlsx): the zip package is opened with ZipArchive, its workbook,
// shared-strings, styles and sheet parts read with QXmlStreamReader. Cells become text by the
// same rules as in XlsReader; the styles tell a date cell from a number. Throws WorkbookError.
class XlsxReader {
public:
    // The worksheet named `sheetName` (compared without regard to case) of the package `bytes`.
    static SheetTable read(const QByteArray& bytes, const QString& sheetName);
};
