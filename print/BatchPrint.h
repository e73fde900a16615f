#pragma once

#include "InvoicePrintInput.h"
#include "RenderedPage.h"

#include <QString>
#include <functional>

// Several invoices as one job: the layout is read once, each invoice is laid out from it in
// turn and its pages go to one output in order.
class BatchPrint {
public:
    // The print input of invoice `index` (0-based); may throw DbError.
    using Source = std::function<InvoicePrintInput(int index)>;
    // The pages of one invoice; may throw DbError.
    using Render = std::function<QList<RenderedPage>(const InvoicePrintInput& input)>;
    using Sink = std::function<void(const QList<RenderedPage>& pages)>;
    // Called after each invoice with how many are done; false stops the job.
    using Progress = std::function<bool(int done, int total)>;

    // What a batch says when it finds no invoice.
    static inline const QString NothingToPrint = QStringLiteral("没有要打印的发票。");

    // An invoice layout file read now: each invoice fills a copy of it (staging, the 94 fields,
    // the picture flag). The background picture file is read once per path, and only for
    // invoices that show it. Throws DbError when the layout cannot be read.
    static Render invoiceLayout(const QString& layoutPath);
    // The sales list layout of `folder` (made when missing) read now: all lines of each invoice.
    static Render salesList(const QString& folder);

    // Returns how many invoices were printed (fewer than `count` when stopped). Throws DbError
    // for a bad invoice, naming it.
    static int run(const Render& render, int count, const Source& source, const Sink& sink,
                   const Progress& progress = {});

    // The same into one PDF file. A job stopped part way leaves no file behind, so a cut-off
    // print is never taken for the whole one. Returns how many invoices the file holds.
    static int toPdf(const Render& render, int count, const Source& source, const QString& pdfPath,
                     const Progress& progress = {});
};
