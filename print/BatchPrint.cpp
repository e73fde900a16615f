/*
 * Builds the per-invoice render functions and drives them over a numbered source. invoiceLayout()
 * loads its layout once into a shared Job, so the loaded picture and the staging carry over from
 * one invoice to the next. salesList() captures its layout by value. run() calls source, render
 * and sink in turn for each index and stops early when progress returns false; toPdf() sends every
 * invoice's pages into one PdfOutput.
 */
#include "BatchPrint.h"

#include "DbError.h"
#include "InvoiceFieldMap.h"
#include "InvoiceFields.h"
#include "InvoicePrintEntry.h"
#include "PdfOutput.h"
#include "PrintStaging.h"
#include "ReportRenderer.h"
#include "SalesList.h"

#include <memory>

BatchPrint::Render BatchPrint::invoiceLayout(const QString& layoutPath) {
    struct Job {
        ReportLayout base;
        QString loadedPicture;
        PrintStaging staging;
    };
    // A shared_ptr, so every copy of the returned function uses the same base layout, picture path
    // and staging.
    auto job = std::make_shared<Job>();
    job->base = InvoicePrintEntry::load(layoutPath);
    return [job](const InvoicePrintInput& input) {
        const QString& picture = input.backgroundPicturePath;
        // The base is changed only when a shown invoice names a different picture; invoices that
        // do not show one keep whatever was loaded before.
        if (input.printBackground && !picture.isEmpty() && picture != job->loadedPicture) {
            ApplyBackgroundPicture(job->base, {picture, true});
            job->loadedPicture = picture;
        }
        // Each invoice fills a copy, so one invoice's field texts never reach the next.
        ReportLayout filled = job->base;
        job->staging.FillPrintStaging(input.lines, input.totals);
        FillInvoiceFields(filled, InvoiceFieldMap::fieldTexts(input.header, job->staging));
        // The picture is in place already; only the invoice's own flag is applied.
        ApplyBackgroundPicture(filled, {QString(), input.printBackground});
        return ReportRenderer::render(filled);
    };
}

BatchPrint::Render BatchPrint::salesList(const QString& folder) {
    const ReportLayout layout = SalesList::load(folder);
    return [layout](const InvoicePrintInput& input) {
        return ReportRenderer::render(layout, ReportRenderer::Target::Paper,
                                      SalesList::data(input));
    };
}

int BatchPrint::run(const Render& render, int count, const Source& source, const Sink& sink,
                    const Progress& progress) {
    for (int i = 0; i < count; ++i) {
        const InvoicePrintInput input = source(i);
        QList<RenderedPage> pages;
        try {
            pages = render(input);
        } catch (const DbError& error) {
            throw DbError(
                QStringLiteral("发票“%1”：%2").arg(input.header.invoiceNumber, error.message()));
        }
        sink(pages);
        // Progress is asked after the sink, so the invoice just written is counted in the returned
        // number even when the job stops.
        if (progress && !progress(i + 1, count))
            return i + 1;
    }
    return count;
}

int BatchPrint::toPdf(const Render& render, int count, const Source& source, const QString& pdfPath,
                      const Progress& progress) {
    // The file appears only with every invoice in it: an error or a cancel leaves the target as
    // it was (never removed, it may be an earlier file of the user's).
    PdfOutput pdf(pdfPath);
    const int printed = run(
        render, count, source, [&](const QList<RenderedPage>& pages) { pdf.addPages(pages); },
        progress);
    // finish() runs only when every invoice went in; with count 0 the loop does nothing and
    // finish() is still called.
    if (printed == count)
        pdf.finish();
    return printed;
}
