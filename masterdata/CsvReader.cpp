/*
 * Turns CSV bytes into a SheetTable. decode() chooses the text encoding, then parseFields walks
 * the characters once, tracking whether it is inside quotes and adding each field to SheetCells
 * under its row and column.
 */
#include "CsvReader.h"

#include "SheetCells.h"

#include <QStringDecoder>

namespace {

SheetCells parseFields(const QString& text) {
    SheetCells cells;
    int row = 0;
    int column = 0;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    // Empty fields are added too, so ",," on a line yields three cells.
    auto endField = [&] {
        cells.add(row, column++, field);
        field.clear();
        fieldStarted = false;
    };
    auto endRow = [&] {
        endField();
        ++row;
        column = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes every character is kept, including commas and line breaks; a doubled quote
        // gives one quote and a single quote ends the quoting.
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == u'"' && !fieldStarted) {
            // A quote starts quoting only at the start of a field; anywhere else it is kept as
            // text.
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF, a lone CR and a lone LF each end one row; a CR followed by LF counts once.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // A last row without a line break is still closed, while text ending in a line break adds no
    // empty row.
    if (fieldStarted || column > 0)
        endRow();
    return cells;
}

} // namespace

QString CsvReader::decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // After a UTF-8 BOM is stripped, strict UTF-8 is tried; on error, GB18030 is used if
    // available, otherwise the UTF-8 text with its errors.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return gb18030.decode(bytes);
    return text;
}

SheetTable CsvReader::read(const QByteArray& bytes) {
    return parseFields(decode(bytes)).table();
}
