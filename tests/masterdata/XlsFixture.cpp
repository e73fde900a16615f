/*
 * Builds an Excel 97-2003 file in memory. bytes() first collects the non-empty texts of all sheets
 * into a list of unique strings. It then writes a globals substream (formats, one sheet entry per
 * sheet, the shared-string table) and one substream per sheet, and compoundFile wraps the whole
 * stream in a compound file. Each sheet entry holds the byte position of its sheet's substream,
 * which is known only later, so bytes() remembers where each position field lies and patches it as
 * that sheet's substream begins. save() writes bytes() to disk; the static saveXlsx() passes rows
 * of the same kind to libxlsxwriter instead.
 */
#include "XlsFixture.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

// Largest payload put in one record; the shared-string table is split into continuation records at
// this size.
constexpr int maxRecordData = 8224;
// Special sector numbers in the compound file's allocation table: end of a chain, an unused
// sector, a sector holding the table itself, and a sector holding the extra list of table
// locations.
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 difatSector = 0xFFFFFFFC;
// Every sector is 512 bytes, and so is the header, so one allocation-table sector holds 128
// four-byte entries.
constexpr int sectorSize = 512;

// Appends value in little-endian byte order, which is how every number in both the records and the
// compound file is stored.
template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Overwrites sizeof(T) bytes at offset at; the caller must already have grown out past at +
// sizeof(T).
template <typename T> void putAt(QByteArray& out, qsizetype at, T value) {
    qToLittleEndian(value, out.data() + at);
}

// Writes a 2-byte type, a 2-byte data length, then the data. The length is cast to 16 bits, so
// data over 65535 bytes would get a wrong length; sstRecords keeps each part within maxRecordData.
void record(QByteArray& out, quint16 type, const QByteArray& data) {
    put<quint16>(out, type);
    put<quint16>(out, static_cast<quint16>(data.size()));
    out += data;
}

// Decides whether putChars may write the text at one byte per character. An empty string counts as
// fitting.
bool fitsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Wide writes each UTF-16 unit as two bytes; otherwise only the low byte is written. Callers
// choose wide with fitsLatin1, so no character loses its high byte.
void putChars(QByteArray& out, const QString& s, qsizetype from, qsizetype count, bool wide) {
    for (qsizetype i = from; i < from + count; ++i) {
        if (wide)
            put<quint16>(out, s[i].unicode());
        else
            out.append(static_cast<char>(s[i].unicode()));
    }
}

// The shared-string table, continued in CONTINUE records; a string split across records starts
// its continuation with its flags byte again.
void sstRecords(QByteArray& out, const QStringList& strings, int references) {
    // The first part becomes the table record and the others become continuation records. The
    // table starts with references, the count of all text cells, and then the number of unique
    // strings.
    QVector<QByteArray> parts{QByteArray()};
    put<quint32>(parts[0], static_cast<quint32>(references));
    put<quint32>(parts[0], static_cast<quint32>(strings.size()));
    for (const QString& s : strings) {
        const bool wide = !fitsLatin1(s);
        const int charSize = wide ? 2 : 1;
        // A string's 2-byte length, its flags byte and at least its first character must share a
        // record, so a new part starts when they would not fit.
        if (parts.last().size() + 3 + charSize > maxRecordData)
            parts << QByteArray();
        put<quint16>(parts.last(), static_cast<quint16>(s.size()));
        parts.last().append(static_cast<char>(wide ? 1 : 0));
        qsizetype done = 0;
        while (done < s.size()) {
            // Room counts whole characters, so for wide text an odd leftover byte stays unused.
            // Example: a part holding 8223 bytes gives room (8224 - 8223) / 2 = 0, and the string
            // resumes in a new part.
            qsizetype room = (maxRecordData - parts.last().size()) / charSize;
            if (room == 0) {
                // The continuation begins by repeating the flags byte, which is why its room is
                // computed from 8223 bytes rather than 8224.
                parts << QByteArray(1, static_cast<char>(wide ? 1 : 0));
                room = (maxRecordData - 1) / charSize;
            }
            const qsizetype n = std::min(room, s.size() - done);
            putChars(parts.last(), s, done, n, wide);
            done += n;
        }
    }
    // An empty string list still yields one record, holding only the two counts.
    for (int i = 0; i < parts.size(); ++i)
        record(out, i == 0 ? 0x00FC : 0x003C, parts[i]);
}

// Excel writes no empty strings: an empty text is a blank cell.
bool isText(const QVariant& v) {
    // The number branch in bytes() excludes every QString, so an empty text produces no cell
    // record at all.
    return v.typeId() == QMetaType::QString && !v.toString().isEmpty();
}

// Opening-record data shared by the globals and every sheet substream; only kind varies, and
// bytes() passes 0x0005 for the globals and 0x0010 for each sheet.
QByteArray bof(quint16 kind) {
    QByteArray d;
    put<quint16>(d, 0x0600);
    put<quint16>(d, kind);
    put<quint16>(d, 0x0DBB);
    put<quint16>(d, 0x07CC);
    put<quint32>(d, 0);
    put<quint32>(d, 0x06);
    return d;
}

// Row, column and format index take 16 bits each, so rows or columns beyond 65535 wrap around.
// Format 0 is the general format and 1 the date format, following the order in which bytes()
// writes them.
QByteArray cellHeader(int row, int column, quint16 xf) {
    QByteArray d;
    put<quint16>(d, static_cast<quint16>(row));
    put<quint16>(d, static_cast<quint16>(column));
    put<quint16>(d, xf);
    return d;
}

// The 20 bytes of a format record: a zero font index, the number-format index, then sixteen zero
// bytes.
QByteArray xf(quint16 format) {
    QByteArray d;
    put<quint16>(d, 0);
    put<quint16>(d, format);
    d.append(16, '\0');
    return d;
}

// The compound file around one stream named "Workbook" (sectors of 512 bytes, no mini stream:
// the stream is padded beyond 4096 bytes by the caller).
QByteArray compoundFile(QByteArray stream) {
    // streamSize keeps the unpadded length for the directory entry, while the stream itself is
    // zero-padded to whole sectors.
    const int streamSize = static_cast<int>(stream.size());
    stream.append((sectorSize - stream.size() % sectorSize) % sectorSize, '\0');
    const int streamSectors = static_cast<int>(stream.size() / sectorSize);
    // The allocation table must also describe its own sectors, the directory and the extra
    // location sectors, so the counts are raised until they stop changing. Example: a 5000-byte
    // stream pads to 10 sectors; total = 10 + 1 + 1 + 0 = 12 needs one table sector and no extra
    // list, so the loop stops at once.
    int fatSectors = 1, difatSectors = 0;
    for (;;) {
        const int total = streamSectors + 1 + fatSectors + difatSectors;
        const int neededFat = (total + 127) / 128;
        // The header lists the first 109 table sectors; each extra location sector lists 127 more
        // plus a link to the next one.
        const int neededDifat = neededFat > 109 ? (neededFat - 109 + 126) / 127 : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    // Sector layout after the header: the stream from sector 0, then the directory, the table
    // sectors and the extra location sectors.
    const int dirSector = streamSectors;
    const int firstFat = dirSector + 1;
    const int firstDifat = firstFat + fatSectors;

    // The header precedes sector 0, so sector n starts at byte 512 * (n + 1) of the result.
    QByteArray header(sectorSize, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    header.replace(0, 8, QByteArray(signature, 8));
    putAt<quint16>(header, 0x18, 0x003E);
    putAt<quint16>(header, 0x1A, 0x0003);
    putAt<quint16>(header, 0x1C, 0xFFFE);
    putAt<quint16>(header, 0x1E, 9);
    putAt<quint16>(header, 0x20, 6);
    // These fields hold the table sector count, the directory's sector, the first extra location
    // sector (end of chain when there is none) and the count of extra location sectors.
    putAt<quint32>(header, 0x2C, static_cast<quint32>(fatSectors));
    putAt<quint32>(header, 0x30, static_cast<quint32>(dirSector));
    putAt<quint32>(header, 0x38, 0x1000);
    putAt<quint32>(header, 0x3C, endOfChain);
    putAt<quint32>(header, 0x44, difatSectors ? static_cast<quint32>(firstDifat) : endOfChain);
    putAt<quint32>(header, 0x48, static_cast<quint32>(difatSectors));
    for (int i = 0; i < 109; ++i)
        putAt<quint32>(header, 0x4C + 4 * i,
                       i < fatSectors ? static_cast<quint32>(firstFat + i) : freeSector);

    // One directory sector holds four 128-byte entries: the root, whose child is entry 1, and the
    // Workbook stream. Entries 2 and 3 stay empty apart from their link fields.
    QByteArray directory(sectorSize, '\0');
    auto entry = [&](int index, const QString& name, quint8 type, quint32 child, quint32 start,
                     quint32 size) {
        const qsizetype at = index * 128;
        for (int i = 0; i < name.size(); ++i)
            putAt<quint16>(directory, at + 2 * i, name[i].unicode());
        // The name size in bytes counts a terminating zero character, which the zero-filled sector
        // already supplies; "Workbook" gives 2 * 9 = 18.
        putAt<quint16>(directory, at + 0x40, static_cast<quint16>(2 * (name.size() + 1)));
        directory[at + 0x42] = static_cast<char>(type);
        directory[at + 0x43] = 1;
        putAt<quint32>(directory, at + 0x44, freeSector);
        putAt<quint32>(directory, at + 0x48, freeSector);
        putAt<quint32>(directory, at + 0x4C, child);
        putAt<quint32>(directory, at + 0x74, start);
        putAt<quint32>(directory, at + 0x78, size);
    };
    // The root owns no data (end of chain, size 0); Workbook starts at sector 0 and records the
    // unpadded length.
    entry(0, QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    entry(1, QStringLiteral("Workbook"), 2, freeSector, 0, static_cast<quint32>(streamSize));
    for (int i = 2; i < 4; ++i) {
        putAt<quint32>(directory, i * 128 + 0x44, freeSector);
        putAt<quint32>(directory, i * 128 + 0x48, freeSector);
        putAt<quint32>(directory, i * 128 + 0x4C, freeSector);
    }

    // Each entry names the next sector of its chain. Example with 10 stream sectors: entries 0 to
    // 8 point to 1 to 9, entry 9 and the directory's entry 10 end their chains, entry 11 marks the
    // table's own sector, and the rest stay unused.
    QByteArray fat;
    for (int s = 0; s < fatSectors * 128; ++s) {
        quint32 v = freeSector;
        if (s < streamSectors)
            v = s + 1 < streamSectors ? static_cast<quint32>(s + 1) : endOfChain;
        else if (s == dirSector)
            v = endOfChain;
        else if (s >= firstFat && s < firstDifat)
            v = fatSector;
        else if (s >= firstDifat && s < firstDifat + difatSectors)
            v = difatSector;
        put<quint32>(fat, v);
    }
    // Each extra location sector continues the header's list from table sector 109 onward, 127 per
    // sector. It ends with the number of the next such sector, or end of chain in the last one.
    QByteArray difat;
    for (int d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < 127; ++i) {
            const int fatIndex = 109 + d * 127 + i;
            put<quint32>(difat, fatIndex < fatSectors ? static_cast<quint32>(firstFat + fatIndex)
                                                      : freeSector);
        }
        put<quint32>(difat,
                     d + 1 < difatSectors ? static_cast<quint32>(firstDifat + d + 1) : endOfChain);
    }
    // The concatenation order must match the sector numbers assigned above: stream, directory,
    // table, extra list.
    return header + stream + directory + fat + difat;
}

} // namespace

// Sheets are written in the order they are added; names are not checked for repeats.
void XlsFixture::addSheet(const QString& name, const Rows& rows) {
    sheets_.append({name, rows});
}

QByteArray XlsFixture::bytes() const {
    // Unique texts get indices in order of first appearance, while references counts every text
    // cell including repeats, because the string table stores both counts.
    QStringList strings;
    QHash<QString, quint32> index;
    int references = 0;
    for (const Sheet& sheet : sheets_)
        for (const QVariantList& row : sheet.rows)
            for (const QVariant& v : row)
                if (isText(v)) {
                    ++references;
                    if (!index.contains(v.toString())) {
                        index.insert(v.toString(), static_cast<quint32>(strings.size()));
                        strings << v.toString();
                    }
                }

    // The globals hold, in order: the opening record, the code page, the two formats (general at
    // index 0, date at index 1), one entry per sheet, the string table and the end record.
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put<quint16>(codepage, 1200);
    record(globals, 0x0042, codepage);
    record(globals, 0x00E0, xf(0));  // general
    record(globals, 0x00E0, xf(14)); // date
    QVector<qsizetype> sheetOffsets;
    for (const Sheet& sheet : sheets_) {
        // The entry's first four bytes will hold the position of the sheet's substream; +4 skips
        // the record's type and length fields.
        sheetOffsets << globals.size() + 4; // after the record header
        // Four placeholder bytes, two zero bytes, a one-byte name length (longer names keep only
        // the low 8 bits), the flags byte and then the characters.
        QByteArray d(4, '\0');
        d.append('\0');
        d.append('\0');
        const bool wide = !fitsLatin1(sheet.name);
        d.append(static_cast<char>(sheet.name.size()));
        d.append(static_cast<char>(wide ? 1 : 0));
        putChars(d, sheet.name, 0, sheet.name.size(), wide);
        record(globals, 0x0085, d);
    }
    sstRecords(globals, strings, references);
    record(globals, 0x000A, {});

    // The globals start the stream, so the recorded offsets stay valid in the copy.
    QByteArray stream = globals;
    for (int s = 0; s < sheets_.size(); ++s) {
        // Patches the sheet's entry with the position where this sheet's opening record now
        // begins.
        putAt<quint32>(stream, sheetOffsets[s], static_cast<quint32>(stream.size()));
        record(stream, 0x0809, bof(0x0010));
        // The size record takes the row count and the widest row's length, with zeros as the first
        // row and column.
        int columns = 0;
        for (const QVariantList& row : sheets_[s].rows)
            columns = std::max(columns, static_cast<int>(row.size()));
        QByteArray dims;
        put<quint32>(dims, 0);
        put<quint32>(dims, static_cast<quint32>(sheets_[s].rows.size()));
        put<quint16>(dims, 0);
        put<quint16>(dims, static_cast<quint16>(columns));
        put<quint16>(dims, 0);
        record(stream, 0x0200, dims);
        // Row and column numbers come straight from the list positions, so skipped cells (invalid
        // values or empty text) leave gaps.
        for (int r = 0; r < sheets_[s].rows.size(); ++r) {
            const QVariantList& row = sheets_[s].rows[r];
            for (int c = 0; c < row.size(); ++c) {
                const QVariant& v = row[c];
                if (isText(v)) {
                    QByteArray d = cellHeader(r, c, 0);
                    // Text cells refer to the string table by the index assigned in the first
                    // pass.
                    put<quint32>(d, index.value(v.toString()));
                    record(stream, 0x00FD, d);
                } else if (v.typeId() == QMetaType::QDate) {
                    QByteArray d = cellHeader(r, c, 1);
                    // Dates become day counts from 1899-12-30, shown with the date format.
                    // Example: 1900-01-01 gives 2.
                    put<double>(d, static_cast<double>(QDate(1899, 12, 30).daysTo(v.toDate())));
                    record(stream, 0x0203, d);
                } else if (v.isValid() && v.typeId() != QMetaType::QString) {
                    QByteArray d = cellHeader(r, c, 0);
                    put<double>(d, v.toDouble());
                    record(stream, 0x0203, d);
                }
            }
        }
        record(stream, 0x000A, {});
    }
    // Streams up to 4096 bytes would live in the mini stream; pad after the last record.
    if (stream.size() <= 4096)
        stream.append(4608 - stream.size(), '\0');
    // Example: a 300-byte stream is padded to exactly 4608 bytes, nine sectors, so compoundFile
    // never receives a stream small enough for the mini stream.
    return compoundFile(stream);
}

// Builds the bytes and writes them in a single call; an open failure or a negative write result
// throws std::runtime_error naming the path.
void XlsFixture::save(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes()) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Unlike bytes(), every QString is written here, empty ones included, and dates become date-time
// cells shown as yyyy-mm-dd.
void XlsFixture::saveXlsx(const QString& path, const QString& sheet, const Rows& rows) {
    // QFile::encodeName turns the path into the local file-name encoding, so non-ASCII paths reach
    // the library intact.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.toUtf8().constData());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                // The time fields are zero, so each date is written at midnight.
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, r, c, &dt, date);
            } else if (v.isValid()) {
                worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            }
        }
    // The file is written only when workbook_close runs; an error from it throws, just as in
    // save().
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + path.toStdString());
}
