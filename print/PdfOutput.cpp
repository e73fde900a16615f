/*
 * Writes rendered pages into a PDF through a QPdfWriter aimed at the SafeOutputFile's device, so
 * the target is untouched until finish() commits. The painter is begun on the first page added,
 * and its existence is how finish() knows a page was written. write() runs the whole sequence; a
 * throw from addPages() or finish() destroys the object uncommitted.
 */
#include "PdfOutput.h"

#include "DbError.h"
#include "PagePainter.h"
#include "SafeOutputFile.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>

namespace {
constexpr int PdfResolution = 1200; // dots per inch of the PDF's user space: 0.02 mm steps
}

PdfOutput::PdfOutput(const QString& path, QPointF offsetMm)
    : offsetMm_(offsetMm), file_(std::make_unique<SafeOutputFile>(path)) {
    writer_ = std::make_unique<QPdfWriter>(&file_->device());
    writer_->setResolution(PdfResolution);
    writer_->setCreator(QStringLiteral("fapiao"));
    writer_->setTitle(QStringLiteral("发票"));
}

PdfOutput::~PdfOutput() {
    if (painter_ && painter_->isActive())
        painter_->end();
}

void PdfOutput::addPage(const RenderedPage& page) {
    // Set before begin() or newPage(), so the page about to start takes this page's paper size and
    // orientation.
    writer_->setPageLayout(PagePainter::pageLayout(page));
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get()))
            throw DbError(QStringLiteral("无法写入 PDF 文件“%1”。")
                              .arg(QDir::toNativeSeparators(file_->target())));
    } else {
        writer_->newPage();
    }
    PagePainter::paint(*painter_, page, offsetMm_);
}

void PdfOutput::addPages(const QList<RenderedPage>& pages) {
    for (const RenderedPage& page : pages)
        addPage(page);
}

void PdfOutput::finish() {
    if (!painter_)
        throw DbError(QStringLiteral("PDF 文件“%1”没有输出：版式中没有可打印的页面。")
                          .arg(QDir::toNativeSeparators(file_->target())));
    // Ending the painter completes the PDF on the device before the file is committed.
    if (painter_->isActive())
        painter_->end();
    file_->commit();
}

void PdfOutput::write(const QList<RenderedPage>& pages, const QString& path, QPointF offsetMm) {
    PdfOutput pdf(path, offsetMm);
    pdf.addPages(pages);
    pdf.finish();
}
