/*
 * Builds a fixed invented invoice: header texts, three goods lines with hand-set amounts, any
 * number of generated further lines, and cipher lines from a seeded generator, so every call with
 * the same arguments returns the same input. The totals are summed from the lines only after all
 * of them have been added.
 */
#include "SampleInvoice.h"

namespace {

PrintLine line(const char* name, const char* model, const char* unit, double quantity,
               double unitPrice, qint64 amountFen, qint64 taxFen) {
    // Amount and tax are given in fen; the tax rate is always 13.
    PrintLine l;
    l.name = QString::fromUtf8(name);
    l.model = QString::fromUtf8(model);
    l.unit = QString::fromUtf8(unit);
    l.quantity = quantity;
    l.unitPrice = unitPrice;
    l.amount = Currency::fromFen(amountFen);
    l.taxRate = 13;
    l.tax = Currency::fromFen(taxFen);
    return l;
}

// Cipher text looks like digits and operators; the same every time, so pictures compare.
QString cipherText(int line, int length) {
    static const QString symbols = QStringLiteral("0123456789+-*/<>");
    quint32 state = 2166136261u + quint32(line);
    QString text;
    for (int i = 0; i < length; ++i) {
        // One linear congruential step per character; the top four bits (0 to 15) pick one of the
        // sixteen symbols, and the seed differs by line, so the lines differ.
        state = state * 1664525u + 1013904223u;
        text += symbols.at(int(state >> 28));
    }
    return text;
}

} // namespace

InvoicePrintInput SampleInvoice::make(int cipherLength, int lineCount) {
    InvoicePrintInput input;
    PrintHeader& h = input.header;
    h.invoiceNumber = QStringLiteral("04521736");
    h.checkCode = QStringLiteral("12345 67890 12345 67890");
    h.chineseDate = QStringLiteral("2026年12月12日");
    h.buyerName = QStringLiteral("北京市海淀区中关村南大街示例科技发展有限责任公司第一分公司");
    h.buyerTaxNumber = QStringLiteral("91110108MA01ABCD2X");
    h.buyerAddressPhone = QStringLiteral("北京市海淀区中关村南大街5号 010-62345678");
    h.buyerBankAccount = QStringLiteral("中国工商银行北京中关村支行 0200001234567890123");
    // 108 characters give four lines of 27 and 84 give four of 21; any remainder is dropped.
    const int perLine = cipherLength / 4;
    for (int i = 0; i < 4; ++i)
        h.cipherLines[i] = cipherText(i, perLine);
    h.cipherLines[5] = QStringLiteral("1100191130");
    h.cipherLines[6] = h.invoiceNumber;
    h.cipherLines[7] = QStringLiteral("661234567890");
    h.amountInCapitals = QStringLiteral("壹万玖仟捌佰玖拾肆圆肆角贰分");
    // These are the three fixed lines' sums, 17605.68 of goods plus 2288.74 of tax; generated
    // lines do not change them.
    h.amountInFigures = QStringLiteral("19894.42");
    h.sellerName = QStringLiteral("上海示例办公用品有限公司");
    h.sellerTaxNumber = QStringLiteral("91310115MA1H7EFG3Y");
    h.sellerAddressPhone = QStringLiteral("上海市浦东新区世纪大道100号 021-58881234");
    h.sellerBankAccount = QStringLiteral("招商银行上海浦东支行 121912345610801");
    h.remarks = {QStringLiteral("合同号 HT-2026-118"), QStringLiteral("送货至三号库房"), QString(),
                 QString()};
    h.payee = QStringLiteral("王丽");
    h.reviewer = QStringLiteral("李强");
    h.drawer = QStringLiteral("张敏");
    // The third line's 1234568 fen is its quantity times 0.0001 rounded to the fen, and 160494 is
    // 13% of that, rounded.
    input.lines = {line("复印纸", "A4 70克", "箱", 20, 125, 250000, 32500),
                   line("激光打印机", "LBP-2900", "台", 2, 1380, 276000, 35880),
                   line("不锈钢螺钉", "M3×8", "个", 123456789.123456, 0.0001, 1234568, 160494)};
    // Numbering continues after the fixed lines. For n = 4: price 328 fen, amount 1312 fen, tax
    // (1312 × 13 + 50) / 100 = 171 fen, the integer division rounding half up.
    for (int n = int(input.lines.size()) + 1; n <= lineCount; ++n) {
        const qint64 priceFen = 300 + 7 * n;
        const qint64 amountFen = priceFen * n;
        PrintLine extra = line("办公用品", "型号", "件", n, priceFen / 100.0, amountFen,
                               (amountFen * 13 + 50) / 100);
        extra.name = QStringLiteral("办公用品 %1 号").arg(n);
        extra.model = QStringLiteral("BG-%1").arg(n, 3, 10, QLatin1Char('0'));
        input.lines << extra;
    }
    input.totals = PrintTotals::sumOf(input.lines);
    // The layout's own background picture shows, so the fields can be judged against the form.
    input.printBackground = true;
    return input;
}
