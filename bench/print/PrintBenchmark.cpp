// Times invoice printing to PDF: one invoice, then 1,000 invoices into one file, each through
// the whole print entry (staging, layout load, fields, picture step, rendering), then the same
// 1,000 as one batch (layout read once).
// Usage: bench_print [output folder]   (default: a temporary folder, removed afterwards)

#include "BatchPrint.h"
#include "DefaultLayouts.h"
#include "FontSubstitutions.h"
#include "InvoicePrintEntry.h"
#include "PdfOutput.h"
#include "ReportRenderer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Everything is fixed except the invoice number, which is zero-padded to 8 digits (42 becomes
// "00000042"). Line r has quantity r, an amount of r * 100 / 1.17 and a tax of r * 17 / 1.17. For
// r = 2 that is about 170.94 and 29.06. The totals are summed from the six lines.
InvoicePrintInput sampleInvoice(int number) {
    InvoicePrintInput input;
    PrintHeader& h = input.header;
    h.invoiceNumber = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    h.checkCode = QStringLiteral("12345 67890 12345 67890");
    h.chineseDate = QStringLiteral("二〇二四年三月五日");
    h.buyerName = QStringLiteral("示例贸易有限公司");
    h.buyerTaxNumber = QStringLiteral("110101000000000");
    h.buyerAddressPhone = QStringLiteral("北京市东城区示例路1号 010-12345678");
    h.buyerBankAccount = QStringLiteral("示例银行东城支行 0200000000000000");
    for (int i = 0; i < 4; ++i)
        h.cipherLines[i] = QStringLiteral("<0*3-2>1+5/6<8*9-0>1+2/3<4*5");
    h.amountInCapitals = QStringLiteral("壹仟壹佰柒拾圆整");
    h.amountInFigures = QStringLiteral("1170.00");
    h.sellerName = QStringLiteral("本公司");
    h.payee = h.reviewer = h.drawer = QStringLiteral("张三");
    for (int r = 1; r <= 6; ++r) {
        PrintLine line;
        line.name = QStringLiteral("商品%1").arg(r);
        line.model = QStringLiteral("X-%1").arg(r);
        line.unit = QStringLiteral("个");
        line.quantity = r;
        line.unitPrice = 100.0 / 1.17;
        line.amount = Currency::fromDouble(r * 100.0 / 1.17);
        line.taxRate = 17;
        line.tax = Currency::fromDouble(r * 17.0 / 1.17);
        input.lines.append(line);
    }
    input.totals = PrintTotals::sumOf(input.lines);
    return input;
}

QList<RenderedPage> printEntry(const QString& folder, int number) {
    // A new staging object and layout path on every call, so each invoice goes through the whole
    // entry.
    PrintStaging staging;
    return ReportRenderer::render(InvoicePrintEntry::prepare(
        PrintLayout::path(PrintLayout::Overlay108, folder), sampleInvoice(number), staging));
}

} // namespace

int main(int argc, char** argv) {
    // Font and painting work needs a QGuiApplication. The font substitutions are installed before
    // anything is rendered.
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    // The default layouts must exist in `folder` before PrintLayout::path is used to find the
    // layout.
    DefaultLayouts::ensure(folder);

    QElapsedTimer timer;
    timer.start();
    PdfOutput::write(printEntry(folder, 1), folder + QStringLiteral("/one.pdf"));
    const qint64 oneMs = timer.elapsed();

    timer.restart();
    {
        PdfOutput pdf(folder + QStringLiteral("/thousand.pdf"));
        for (int n = 1; n <= 1000; ++n)
            pdf.addPages(printEntry(folder, n));
        pdf.finish();
    }
    const qint64 thousandMs = timer.elapsed();

    // The batch print of the register: the layout read once, 1,000 invoices into one PDF.
    timer.restart();
    // The lambda maps the 0-based index to numbers 1 to 1000, the same invoices as the loop above.
    BatchPrint::toPdf(
        BatchPrint::invoiceLayout(PrintLayout::path(PrintLayout::Overlay108, folder)), 1000,
        [](int i) { return sampleInvoice(i + 1); }, folder + QStringLiteral("/batch.pdf"));
    const qint64 batchMs = timer.elapsed();

    std::printf("one invoice to PDF:        %lld ms\n", static_cast<long long>(oneMs));
    std::printf("1,000 invoices to one PDF: %lld ms (%.1f ms each), %lld KB\n",
                static_cast<long long>(thousandMs), thousandMs / 1000.0,
                QFileInfo(folder + QStringLiteral("/thousand.pdf")).size() / 1024);
    std::printf("1,000 invoices as one batch: %lld ms (%.1f ms each)\n",
                static_cast<long long>(batchMs), batchMs / 1000.0);
    return 0;
}
