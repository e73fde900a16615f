/*
 * Loads a user-named picture through three checks: file type and size by stat() before opening,
 * pixel size from the header before decoding, then a decode under a temporary allocation cap. A
 * picture with a side above MaxSide is re-encoded smaller. Any other is returned as the file's own
 * bytes, and the decode only proves they are a picture.
 */
#include "PictureFile.h"

#include "DbError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <sys/stat.h>

namespace {

// Room for MaxPixels at four bytes each, in the megabytes the reader counts in.
constexpr int AllocationLimitMb = int(PictureFile::MaxPixels * 4 / (1024 * 1024)) + 1;

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

QByteArray readRegularFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    struct stat st {};
    // Checking with stat() first refuses a folder, pipe or device before it is ever opened.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw DbError(
            QStringLiteral("无法打开背景图片“%1”：文件不存在或没有读取权限。").arg(shown));
    if (!S_ISREG(st.st_mode))
        throw DbError(
            QStringLiteral("背景图片“%1”不是普通文件（而是文件夹、管道或设备），不能读取。")
                .arg(shown));
    if (st.st_size > PictureFile::MaxFileBytes)
        throw DbError(QStringLiteral("背景图片“%1”太大（%2 MB），最多 %3 MB。")
                          .arg(shown, megabytes(st.st_size), megabytes(PictureFile::MaxFileBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法打开背景图片“%1”：%2").arg(shown, file.errorString()));
    // Bounded even if the file grows while it is read.
    const QByteArray data = file.read(PictureFile::MaxFileBytes + 1);
    if (data.size() > PictureFile::MaxFileBytes)
        throw DbError(QStringLiteral("背景图片“%1”太大，最多 %2 MB。")
                          .arg(shown, megabytes(PictureFile::MaxFileBytes)));
    return data;
}

QByteArray encode(const QImage& image, const QByteArray& format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Any format other than "jpeg" is re-encoded as PNG.
    QImageWriter writer(&buffer, format == "jpeg" ? "jpeg" : "png");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

} // namespace

QByteArray PictureFile::read(const QString& path, const QByteArray& format) {
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray data = readRegularFile(path);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    const auto notAPicture = [&] {
        return DbError(QStringLiteral("无法读取背景图片“%1”：文件内容不是有效的 .%2 图片。")
                           .arg(shown, QString::fromLatin1(format)));
    };
    if (!size.isValid())
        throw notAPicture();
    // Widened to 64 bits because the product can leave the int range, e.g. 60000 × 60000.
    if (qint64(size.width()) * size.height() > MaxPixels)
        throw DbError(QStringLiteral("背景图片“%1”太大（%2 × %3 像素），最多 %4 万像素。"
                                     "请用较低的分辨率（如 300 dpi）重新扫描。")
                          .arg(shown)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(MaxPixels / 10000));
    // An A4 scan at 600 dpi, 4961 × 7016, has 34.8 million pixels and passes, but its long side
    // exceeds 4096, so it is decoded straight at 2896 × 4096.
    const bool scale = std::max(size.width(), size.height()) > MaxSide;
    if (scale)
        reader.setScaledSize(size.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio));
    const int previousLimit = QImageReader::allocationLimit();
    // The limit is process-wide, so it is put back right after the decode; 80 million pixels at
    // four bytes make 306 MB.
    QImageReader::setAllocationLimit(AllocationLimitMb);
    const QImage image = reader.read();
    QImageReader::setAllocationLimit(previousLimit);
    if (image.isNull())
        throw notAPicture();
    return scale ? encode(image, format) : data;
}
