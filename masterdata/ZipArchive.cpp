/*
 * Reads a zip package held in memory. The constructor finds the end record, walks the central
 * directory and indexes each member by lower-case name. read then finds the member's local header,
 * unpacks stored or deflated data with zlib and checks its CRC-32. Every offset goes through at,
 * which throws instead of reading outside the bytes.
 */
#include "ZipArchive.h"

#include "WorkbookError.h"

#include <QtEndian>
#include <zlib.h>

namespace {

WorkbookError notZip(const QString& why) {
    return WorkbookError(QStringLiteral("不是可以读取的 Excel 工作簿（.xlsx）：%1").arg(why));
}

// Reads a little-endian T at offset. A read that starts before the buffer or ends past it throws,
// so damaged directory offsets never reach outside the bytes.
template <typename T> T at(const QByteArray& bytes, qint64 offset) {
    if (offset < 0 || offset + qint64(sizeof(T)) > bytes.size())
        throw notZip(QStringLiteral("文件不完整"));
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 entrySignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;

// Negative window bits make zlib expect raw deflate data with no zlib header, which is how zip
// members store it. The output buffer is exactly the declared size and Z_FINISH must reach the
// stream's end in one call, so data that unpacks to more or fewer bytes throws.
QByteArray inflateRaw(const QByteArray& packed, quint32 size) {
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw notZip(QStringLiteral("无法解压"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (result != Z_STREAM_END || produced != size)
        throw notZip(QStringLiteral("压缩数据已损坏"));
    return out;
}

} // namespace

ZipArchive::ZipArchive(QByteArray bytes) : bytes_(std::move(bytes)) {
    readDirectory();
}

void ZipArchive::readDirectory() {
    // The end record sits in the last 22 bytes plus a comment of up to 65535 bytes.
    qint64 end = -1;
    // Searches backwards, so the signature nearest the end is used. A file shorter than 22 bytes
    // skips the loop and is refused.
    for (qint64 i = bytes_.size() - 22; i >= 0 && i >= bytes_.size() - 22 - 65535; --i)
        if (at<quint32>(bytes_, i) == endSignature) {
            end = i;
            break;
        }
    if (end < 0)
        throw notZip(QStringLiteral("文件不是 zip 包"));
    // In the end record, offset 10 holds the total entry count and offset 16 the start of the
    // central directory.
    const quint16 count = at<quint16>(bytes_, end + 10);
    qint64 entry = at<quint32>(bytes_, end + 16);
    for (int i = 0; i < count; ++i) {
        if (at<quint32>(bytes_, entry) != entrySignature)
            throw notZip(QStringLiteral("目录已损坏"));
        Member m;
        m.method = at<quint16>(bytes_, entry + 10);
        m.crc = at<quint32>(bytes_, entry + 16);
        m.packedSize = at<quint32>(bytes_, entry + 20);
        m.size = at<quint32>(bytes_, entry + 24);
        const quint16 nameLength = at<quint16>(bytes_, entry + 28);
        const quint16 extraLength = at<quint16>(bytes_, entry + 30);
        const quint16 commentLength = at<quint16>(bytes_, entry + 32);
        m.localHeader = at<quint32>(bytes_, entry + 42);
        // Reads the name's last byte only so that at checks the bounds before fromUtf8 reads the
        // name.
        at<quint8>(bytes_, entry + 46 + nameLength - 1); // the name is inside the file
        m.name = QString::fromUtf8(bytes_.constData() + entry + 46, nameLength);
        // A later entry whose name differs only in case replaces the earlier one.
        members_.insert(m.name.toLower(), m);
        // Each central-directory entry is 46 fixed bytes followed by its name, extra field and
        // comment.
        entry += 46 + nameLength + extraLength + commentLength;
    }
}

QStringList ZipArchive::names() const {
    QStringList all;
    for (const Member& m : members_)
        all << m.name;
    return all;
}

bool ZipArchive::contains(const QString& name) const {
    return members_.contains(name.toLower());
}

QByteArray ZipArchive::read(const QString& name) const {
    const auto it = members_.constFind(name.toLower());
    if (it == members_.constEnd())
        throw notZip(QStringLiteral("缺少 %1").arg(name));
    const Member& m = *it;
    // Checked on the declared size, before anything is unpacked.
    if (m.size > maxMemberSize)
        throw notZip(QStringLiteral("%1 太大").arg(name));
    if (at<quint32>(bytes_, m.localHeader) != localSignature)
        throw notZip(QStringLiteral("%1 已损坏").arg(name));
    // The local header has its own name and extra lengths, which can differ from the central
    // directory's, so the data offset is computed from them.
    const qint64 data = qint64(m.localHeader) + 30 + at<quint16>(bytes_, m.localHeader + 26) +
                        at<quint16>(bytes_, m.localHeader + 28);
    if (data + qint64(m.packedSize) > bytes_.size())
        throw notZip(QStringLiteral("文件不完整"));
    const QByteArray packed = bytes_.mid(data, m.packedSize);
    QByteArray content;
    // A stored member is accepted only when its packed and unpacked sizes agree.
    if (m.method == 0 && m.packedSize == m.size)
        content = packed;
    else if (m.method == 8)
        content = inflateRaw(packed, m.size);
    else
        throw notZip(QStringLiteral("%1 的压缩方式不受支持").arg(name));
    // crc32(0L, Z_NULL, 0) gives zlib's starting value.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(content.constData()),
              static_cast<uInt>(content.size()));
    if (crc != m.crc)
        throw notZip(QStringLiteral("%1 校验不符").arg(name));
    return content;
}
