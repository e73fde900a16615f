// Any input as a .xlsx workbook: the worksheet "Sheet1" either reads as a table or fails with a
// WorkbookError. An input starting "PK" is the whole package (reaches the zip reader); any other
// is split at lines "==" into the worksheet, shared strings, styles, workbook and its relations,
// which are packed into a sound zip, so the fuzzer works on the XML the reader parses. Parts not
// given (or left empty) are the usual ones, or missing where a workbook may lack them.

#include "WorkbookCheck.h"
#include "WorkbookError.h"
#include "XlsxReader.h"

#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <zlib.h>

namespace {

const QByteArray defaultWorkbook =
    R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const QByteArray defaultRelations =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";

template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// A zip package with its members stored as they are.
class StoredZip {
public:
    void add(const QByteArray& name, const QByteArray& content) {
        const quint32 crc = quint32(
            crc32(0L, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
        const quint32 offset = quint32(local_.size());
        header(local_, 0x04034b50, crc, content.size(), name.size());
        local_ += name + content;
        put<quint32>(directory_, 0x02014b50);
        put<quint16>(directory_, 20); // made by
        header(directory_, 0, crc, content.size(), name.size(), true);
        put<quint32>(directory_, offset);
        directory_ += name;
        ++count_;
    }
    QByteArray bytes() const {
        QByteArray out = local_ + directory_;
        put<quint32>(out, 0x06054b50);
        put<quint16>(out, 0);
        put<quint16>(out, 0);
        put<quint16>(out, count_);
        put<quint16>(out, count_);
        put<quint32>(out, quint32(directory_.size()));
        put<quint32>(out, quint32(local_.size()));
        put<quint16>(out, 0);
        return out;
    }

private:
    // The fields local and directory headers share, from "version needed" to the extra length
    // (then, in the directory, comment length, disk, attributes).
    static void header(QByteArray& out, quint32 signature, quint32 crc, qsizetype size,
                       qsizetype nameSize, bool directory = false) {
        if (signature)
            put<quint32>(out, signature);
        put<quint16>(out, 20);
        put<quint16>(out, 0); // flags
        put<quint16>(out, 0); // stored
        put<quint32>(out, 0); // time and date
        put<quint32>(out, crc);
        put<quint32>(out, quint32(size));
        put<quint32>(out, quint32(size));
        put<quint16>(out, quint16(nameSize));
        put<quint16>(out, 0);
        if (directory) {
            put<quint16>(out, 0);
            put<quint16>(out, 0);
            put<quint16>(out, 0);
            put<quint32>(out, 0);
        }
    }

    QByteArray local_;
    QByteArray directory_;
    quint16 count_ = 0;
};

QByteArray packageOf(const QByteArray& input) {
    const QList<QByteArray> parts = input.split('\n');
    QList<QByteArray> sections(1);
    for (const QByteArray& line : parts) {
        if (line == "==")
            sections.append(QByteArray());
        else
            sections.last() += (sections.last().isEmpty() ? "" : "\n") + line;
    }
    sections.resize(5);
    StoredZip zip;
    zip.add("xl/worksheets/sheet1.xml", sections[0]);
    if (!sections[1].isEmpty())
        zip.add("xl/sharedStrings.xml", sections[1]);
    if (!sections[2].isEmpty())
        zip.add("xl/styles.xml", sections[2]);
    zip.add("xl/workbook.xml", sections[3].isEmpty() ? defaultWorkbook : sections[3]);
    zip.add("xl/_rels/workbook.xml.rels", sections[4].isEmpty() ? defaultRelations : sections[4]);
    return zip.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray package = input.startsWith("PK") ? input : packageOf(input);
    try {
        checkTable(XlsxReader::read(package, QStringLiteral("Sheet1")));
    } catch (const WorkbookError&) {
    }
    return 0;
}
