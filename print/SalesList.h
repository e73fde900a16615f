#pragma once

#include "InvoicePrintInput.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include <QString>

// The sales list (销售货物或者提供应税劳务清单) of one invoice: an invoice prints only its first
// eight goods lines, the list carries all of them. It prints from a banded layout `xsqd.fr3` in
// the data folder, made when missing and adjusted in the designer like the invoice layouts: a
// page header (title, buyer, seller, invoice code and number, date, page count), the column
// header on every page, one row per goods line, the page's subtotal right under its lines, the
// totals after the last page's subtotal and the page number at the foot of every page.
class SalesList {
public:
    static constexpr const char* ShortName = "xsqd";
    static constexpr const char* DataSetName = "清单";

    static QString path(const QString& folder);
    // Writes the delivered layout when the file is missing; never touches an existing one.
    // Returns whether it wrote. Throws DbError when it cannot be written.
    static bool ensure(const QString& folder);
    static ReportLayout defaultLayout();
    // The layout in `folder`, made when missing, with its page footer shown where it prints.
    static ReportLayout load(const QString& folder);

    // The invoice's header texts as variables (gmc, xmc, fpno, fpdm, kprq, ...) and its lines as
    // the data set 清单 (序号, 名称, 规格, 单位, 数量, 单价, 金额, 税率, 税额) in their print
    // texts.
    static ReportData data(const InvoicePrintInput& input);

    // The layout in `folder` (made when missing) filled with the invoice, as one PDF.
    static void printToPdf(const InvoicePrintInput& input, const QString& folder,
                           const QString& pdfPath);
};
