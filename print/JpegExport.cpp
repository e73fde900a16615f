/*
 * Turns rendered pages into JPEG files. pageImage paints one page with PagePainter onto a white
 * image sized from the paper in millimetres. write encodes each page image into its own
 * SafeOutputFile, names the files with pagePath, and commits them only after every page has been
 * encoded.
 */
#include "JpegExport.h"

#include "DbError.h"
#include "PagePainter.h"
#include "SafeOutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <memory>
#include <vector>

namespace {

// Several pages get numbered names beside the path: "out/inv.jpeg" with three pages gives
// out/inv_1.jpeg to out/inv_3.jpeg. A path without a suffix gets jpg, so "out/inv" gives
// out/inv_1.jpg.
QString pagePath(const QString& path, int page, int pageCount) {
    if (pageCount == 1)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    return info.dir().filePath(
        QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(page).arg(suffix));
}

} // namespace

QImage JpegExport::pageImage(const RenderedPage& page, int dpi) {
    const double pxPerMm = dpi / 25.4;
    // Pixel size comes from paper size: 210 mm at 200 dpi is qRound(1653.5) = 1654 pixels.
    QImage image(qRound(page.paperMm.width() * pxPerMm), qRound(page.paperMm.height() * pxPerMm),
                 QImage::Format_RGB32);
    // The dots per metre set the image's logical dpi, and PagePainter scales millimetres from that
    // dpi, so the drawing fills exactly this pixel size.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter::paint(painter, page);
    return image;
}

QStringList JpegExport::write(const QList<RenderedPage>& pages, const QString& path, int dpi,
                              int quality) {
    if (pages.isEmpty())
        throw DbError(QStringLiteral("图片文件“%1”没有输出：没有可输出的页面。")
                          .arg(QDir::toNativeSeparators(path)));
    // Every page is complete before the first takes its place, so a failure leaves none.
    std::vector<std::unique_ptr<SafeOutputFile>> files;
    QStringList written;
    for (int i = 0; i < pages.size(); ++i) {
        const QString file = pagePath(path, i + 1, pages.size());
        files.push_back(std::make_unique<SafeOutputFile>(file));
        QImageWriter writer(&files.back()->device(), "jpeg");
        writer.setQuality(quality);
        if (!writer.write(pageImage(pages.at(i), dpi)))
            throw DbError(QStringLiteral("无法写入图片文件“%1”：%2")
                              .arg(QDir::toNativeSeparators(file), writer.errorString()));
        written << file;
    }
    for (const auto& file : files)
        file->commit();
    return written;
}
