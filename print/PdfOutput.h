#pragma once

#include "RenderedPage.h"

#include <QPointF>
#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;
class SafeOutputFile;

// A PDF file written page by page: real text with the fonts embedded (searchable), each page
// the size of its paper, no margins. The file appears only when finish() succeeds; a failed
// write, an output without pages or an object destroyed before finish() leaves no file and the
// target as it was. Throws DbError naming the file.
class PdfOutput {
public:
    explicit PdfOutput(const QString& path, QPointF offsetMm = {});
    ~PdfOutput();

    void addPage(const RenderedPage& page);
    void addPages(const QList<RenderedPage>& pages);
    // Completes the file and puts it in place.
    void finish();

    static void write(const QList<RenderedPage>& pages, const QString& path, QPointF offsetMm = {});

private:
    QPointF offsetMm_;
    std::unique_ptr<SafeOutputFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
};
