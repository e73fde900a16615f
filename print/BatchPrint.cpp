#include "BatchPrint.h"

#include "DbError.h"
#include "InvoiceFieldMap.h"
#include "InvoiceFields.h"
#include "PdfOutput.h"
#include "PrintStaging.h"
#include "ReportRenderer.h"

int BatchPrint::run(const QString& layoutPath, int count, const Source& source, const Sink& sink,
                    const Progress& progress) {
    ReportLayout base;
    base.LoadFromFile(layoutPath);
    QString loadedPicture;
    PrintStaging staging;
    for (int i = 0; i < count; ++i) {
        const InvoicePrintInput input = source(i);
        if (!input.backgroundPicturePath.isEmpty() &&
            input.backgroundPicturePath != loadedPicture) {
            ApplyBackgroundPicture(base, {input.backgroundPicturePath, false});
            loadedPicture = input.backgroundPicturePath;
        }
        ReportLayout filled = base;
        staging.FillPrintStaging(input.lines, input.totals);
        try {
            FillInvoiceFields(filled, InvoiceFieldMap::fieldTexts(input.header, staging));
        } catch (const DbError& error) {
            throw DbError(
                QStringLiteral("发票“%1”：%2").arg(input.header.invoiceNumber, error.message()));
        }
        // The picture is in place already; only the invoice's own flag is applied.
        ApplyBackgroundPicture(filled, {QString(), input.printBackground});
        sink(ReportRenderer::render(filled));
        if (progress && !progress(i + 1, count))
            return i + 1;
    }
    return count;
}

int BatchPrint::toPdf(const QString& layoutPath, int count, const Source& source,
                      const QString& pdfPath, const Progress& progress) {
    // The file appears only with every invoice in it: an error or a cancel leaves the target as
    // it was (never removed, it may be an earlier file of the user's).
    PdfOutput pdf(pdfPath);
    const int printed = run(
        layoutPath, count, source, [&](const QList<RenderedPage>& pages) { pdf.addPages(pages); },
        progress);
    if (printed == count)
        pdf.finish();
    return printed;
}
