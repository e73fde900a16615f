/*
 * Drives a caller-owned QPrinter as one job: the painter begins on the first page added, each
 * later page sets its layout and then starts with newPage(), and finish() ends the painter.
 * finish() does nothing once the painter is inactive, so the calls from abort() and the destructor
 * may follow it.
 */
#include "PrinterOutput.h"

#include "DbError.h"
#include "PagePainter.h"

#include <QPrinter>

PrinterOutput::PrinterOutput(QPrinter& printer, QPointF offsetMm)
    : printer_(printer), offsetMm_(offsetMm) {
    printer_.setFullPage(true);
}

PrinterOutput::~PrinterOutput() {
    finish();
}

void PrinterOutput::addPages(const QList<RenderedPage>& pages) {
    for (const RenderedPage& page : pages) {
        printer_.setPageLayout(PagePainter::pageLayout(page));
        if (!painter_.isActive()) {
            if (!painter_.begin(&printer_))
                throw DbError(QStringLiteral("无法开始打印到“%1”。").arg(printer_.printerName()));
        } else {
            printer_.newPage();
        }
        PagePainter::paint(painter_, page, offsetMm_);
    }
}

void PrinterOutput::finish() {
    if (painter_.isActive())
        painter_.end();
}

void PrinterOutput::abort() {
    printer_.abort();
    finish();
}

void PrinterOutput::print(const QList<RenderedPage>& pages, QPrinter& printer, QPointF offsetMm) {
    PrinterOutput job(printer, offsetMm);
    job.addPages(pages);
    job.finish();
}
