// Any bytes as a .csv file: the reader gives a table or refuses the file with a clear error, and
// a table written back as quoted UTF-8 fields reads as the same table (so quoting, line breaks
// and encodings lose nothing).

#include "CsvReader.h"
#include "WorkbookCheck.h"
#include "WorkbookError.h"

#include <cstddef>
#include <cstdint>

namespace {

QByteArray quoted(const QStringList& row) {
    QStringList fields;
    for (QString field : row)
        fields << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return fields.join(u',').toUtf8();
}

QByteArray written(const SheetTable& table) {
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += quoted(table.headers);
    for (const QStringList& row : table.rows)
        bytes += "\r\n" + quoted(row);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SheetTable table;
    try {
        table = CsvReader::read(bytes);
    } catch (const WorkbookError&) {
        return 0;
    }
    checkTable(table);
    const SheetTable again = CsvReader::read(written(table));
    FUZZ_CHECK(again.headers == table.headers);
    FUZZ_CHECK(again.rows == table.rows);
    return 0;
}
