#pragma once

#include "SheetTable.h"

#include <QByteArray>
#include <QString>

// Comma-separated text (RFC 4180: fields in double quotes may hold commas, line breaks and
// doubled quotes). The encoding is found from the bytes: UTF-8, with or without byte-order
// mark, or else GB18030, which Chinese spreadsheets save. Never fails: any bytes give a table.
class CsvReader {
public:
    static SheetTable read(const QByteArray& bytes);
    static QString decode(const QByteArray& bytes);
};
