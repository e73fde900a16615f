#pragma once

#include "RenderedPage.h"

#include <QPainter>
#include <QPointF>

class QPrinter;

// Prints rendered pages on a printer over the whole sheet (full page, margins zeroed), each page
// with its own paper size, moved by the printer's offset, as one job: pages may be added a few
// at a time (a batch of invoices). Throws DbError when the printer cannot start.
class PrinterOutput {
public:
    PrinterOutput(QPrinter& printer, QPointF offsetMm = {});
    ~PrinterOutput();

    void addPages(const QList<RenderedPage>& pages);
    // Ends the job; also done by the destructor.
    void finish();
    // Drops the job, so a print stopped part way does not come out cut off (where the printer
    // spools; pages a printer has already taken cannot be called back).
    void abort();

    static void print(const QList<RenderedPage>& pages, QPrinter& printer, QPointF offsetMm = {});

private:
    QPrinter& printer_;
    QPointF offsetMm_;
    QPainter painter_;
};
