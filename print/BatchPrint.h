#pragma once

#include "InvoicePrintInput.h"
#include "RenderedPage.h"

#include <QString>
#include <functional>

// Several invoices in one layout as one job: the layout file is read once, each invoice fills
// a copy of it (staging, the 94 fields, the picture flag) and is rendered, and its pages go to
// one output in order. The background picture file is read once per path, not per invoice.
class BatchPrint {
public:
    // The print input of invoice `index` (0-based); may throw DbError.
    using Source = std::function<InvoicePrintInput(int index)>;
    using Sink = std::function<void(const QList<RenderedPage>& pages)>;
    // Called after each invoice with how many are done; false stops the job.
    using Progress = std::function<bool(int done, int total)>;

    // Returns how many invoices were printed (fewer than `count` when stopped). Throws DbError
    // for a layout or picture that cannot be read and for a bad invoice (naming it).
    static int run(const QString& layoutPath, int count, const Source& source, const Sink& sink,
                   const Progress& progress = {});

    // The same into one PDF file. A job stopped part way leaves no file behind, so a cut-off
    // print is never taken for the whole one. Returns how many invoices the file holds.
    static int toPdf(const QString& layoutPath, int count, const Source& source,
                     const QString& pdfPath, const Progress& progress = {});
};
