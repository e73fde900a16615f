/*
 * Runs the invoice print steps in order. prepare fills the staging cells, loads the layout through
 * load, writes the field texts built from the header and the staging, then applies the background
 * picture. printToPdf renders the prepared layout and writes it out as a PDF.
 */
#include "InvoicePrintEntry.h"

#include "DefaultLayouts.h"
#include "InvoiceFieldMap.h"
#include "InvoiceFields.h"
#include "PdfOutput.h"
#include "ReportRenderer.h"

ReportLayout InvoicePrintEntry::load(const QString& layoutPath) {
    ReportLayout layout;
    layout.LoadFromFile(layoutPath);
    DefaultLayouts::putOldBackgroundOnPaper(layout);
    return layout;
}

ReportLayout InvoicePrintEntry::prepare(const QString& layoutPath, const InvoicePrintInput& input,
                                        PrintStaging& staging) {
    // Staging is filled first because the field texts are built from its cells.
    staging.FillPrintStaging(input.lines, input.totals);
    ReportLayout layout = load(layoutPath);
    FillInvoiceFields(layout, InvoiceFieldMap::fieldTexts(input.header, staging));
    ApplyBackgroundPicture(layout, {input.backgroundPicturePath, input.printBackground});
    return layout;
}

void InvoicePrintEntry::printToPdf(PrintLayout::Id layout, const InvoicePrintInput& input,
                                   const QString& dataFolder, const QString& pdfPath,
                                   QPointF offsetMm) {
    PrintStaging staging;
    const ReportLayout filled = prepare(PrintLayout::path(layout, dataFolder), input, staging);
    PdfOutput::write(ReportRenderer::render(filled), pdfPath, offsetMm);
}
