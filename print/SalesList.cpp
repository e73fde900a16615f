/*
 * Builds the sales list's default banded layout, keeps it as a file in a folder, and turns an
 * invoice into the variables and data set that fill it. defaultLayout assembles one page from
 * helpers that each add their objects and the band they lie in, with coordinates in tenths of a
 * millimetre from the margin corner. The Columns table places the table's cells and names the data
 * set's columns. Its keys therefore tie the bracketed expressions in the layout to what data()
 * provides. printToPdf loads the layout (creating it when missing), fills it, renders it for paper
 * and writes the PDF.
 */
#include "SalesList.h"

#include "BandEditing.h"
#include "PdfOutput.h"
#include "PrintStaging.h"
#include "ReportRenderer.h"

#include <QDir>
#include <QFileInfo>

namespace {

using HAlign = ReportObject::HAlign;

// Every text shrinks to fit by default; callers switch it off where a fixed size is wanted.
ReportObject text(const QString& name, const QString& content, int left, int top, int width,
                  int height, HAlign align = HAlign::Left) {
    ReportObject o;
    o.name = name;
    o.lines = {content};
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.hAlign = align;
    o.shrinkToFit = true;
    return o;
}

// A framed table cell: the frame on the cell's box, the text 1 mm inside it so that figures do
// not touch the rules.
void addCell(ReportPage& page, const QString& name, const QString& content, int left, int top,
             int width, int height, HAlign align) {
    ReportObject frame = text(name + QStringLiteral("Frame"), QString(), left, top, width, height);
    // text() stores the empty content as one empty line; clearing leaves the frame with no lines
    // at all.
    frame.lines.clear();
    frame.frameSides = ReportObject::FrameAll;
    frame.penWidthPt = 0.5;
    // The text is inset 10 tenths (1 mm) on each side: a cell 240 wide at 1280 gets a text 220
    // wide at 1290.
    page.objects << frame << text(name, content, left + 10, top, width - 20, height, align);
}

struct Column {
    const char* key; // data set column
    const char* heading;
    int left; // tenths of a mm
    int width;
    HAlign align;
};

// The lefts run on without gaps: each is the previous left plus width, and the last column ends at
// 1640 + 260 = 1900, the 190 mm between the margins.
const Column Columns[] = {
    {"序号", "序号", 0, 100, HAlign::Center},
    {"名称", "货物（劳务）名称", 100, 440, HAlign::Left},
    {"规格", "规格型号", 540, 240, HAlign::Left},
    {"单位", "单位", 780, 120, HAlign::Center},
    {"数量", "数量", 900, 180, HAlign::Right},
    {"单价", "单价", 1080, 200, HAlign::Right},
    {"金额", "金额", 1280, 240, HAlign::Right},
    {"税率", "税率", 1520, 120, HAlign::Center},
    {"税额", "税额", 1640, 260, HAlign::Right},
};

// Where the stripes of the bands lie, in tenths of a mm from the margin corner: the page header,
// column header, row, page subtotal and total stacked from the top, as the first page prints
// them, and the page footer at the bottom of the printable area (A4 less 10 mm margins).
constexpr int HeaderTop = 0, HeaderHeight = 350;
constexpr int ColumnHeadTop = HeaderTop + HeaderHeight, RowHeight = 70;
constexpr int DetailTop = ColumnHeadTop + RowHeight;
constexpr int PageTotalTop = DetailTop + RowHeight;
constexpr int SummaryTop = PageTotalTop + RowHeight;
// Worked out: column header at 350, detail row at 420, page subtotal at 490, total at 560, and the
// footer at 2970 - 200 - 60 = 2710.
constexpr int FooterHeight = 60, FooterTop = 2970 - 200 - FooterHeight;

void addHeader(ReportPage& page) {
    ReportObject title =
        text(QStringLiteral("Title"), QStringLiteral("销售货物或者提供应税劳务清单"), 0, 10, 1900,
             90, HAlign::Center);
    title.fontSizePt = 16;
    title.bold = true;
    // The title keeps its 16 pt bold size instead of shrinking into its box.
    title.shrinkToFit = false;
    page.objects << title
                 << text(QStringLiteral("Buyer"), QStringLiteral("购买方名称：[gmc]"), 0, 120, 1250,
                         60)
                 << text(QStringLiteral("Seller"), QStringLiteral("销售方名称：[xmc]"), 0, 180,
                         1250, 60)
                 << text(QStringLiteral("InvoiceDate"), QStringLiteral("填开日期：[kprq]"), 1300,
                         120, 600, 60)
                 << text(QStringLiteral("Invoice"),
                         QStringLiteral("所属增值税专用发票代码：[fpdm]　　号码：[fpno]　　"
                                        "共 [Pages] 页　第 [Page] 页"),
                         0, 240, 1900, 60);
    // The band covers the whole 350 of the header, from the title at 10 down past the invoice line
    // ending at 300.
    page.bands << ReportBand{ReportBand::Kind::PageHeader, HeaderTop, HeaderHeight, QString()};
}

void addTable(ReportPage& page) {
    for (const Column& c : Columns) {
        const QString key = QString::fromUtf8(c.key);
        // Each column gets a heading cell in the column-header stripe and a row cell in the detail
        // stripe; the row cell holds an expression such as [清单.数量] filled from the data set.
        addCell(page, QStringLiteral("Heading") + key, QString::fromUtf8(c.heading), c.left,
                ColumnHeadTop, c.width, RowHeight, HAlign::Center);
        addCell(page, QStringLiteral("Row") + key,
                QStringLiteral("[%1.%2]").arg(QString::fromUtf8(SalesList::DataSetName), key),
                c.left, DetailTop, c.width, RowHeight, c.align);
    }
    // Only the detail band names the data set; the column header band names none.
    page.bands << ReportBand{ReportBand::Kind::ColumnHeader, ColumnHeadTop, RowHeight, QString()}
               << ReportBand{ReportBand::Kind::Detail, DetailTop, RowHeight,
                             QString::fromUtf8(SalesList::DataSetName)};
}

// A row of sums under the amount and tax columns: the page's subtotal or the list's total.
void addSumRow(ReportPage& page, const QString& prefix, const QString& caption,
               const QString& function, int top) {
    const QString set = QString::fromUtf8(SalesList::DataSetName);
    // The caption spans the first six columns, 0 to 1280. The amount, blank and tax cells repeat
    // the left and width of 金额, 税率 and 税额 from Columns, so the two must change together.
    addCell(page, prefix + QStringLiteral("Caption"), caption, 0, top, 1280, RowHeight,
            HAlign::Center);
    addCell(page, prefix + QStringLiteral("Amount"),
            QStringLiteral("[%1(%2.金额)]").arg(function, set), 1280, top, 240, RowHeight,
            HAlign::Right);
    addCell(page, prefix + QStringLiteral("Blank"), QString(), 1520, top, 120, RowHeight,
            HAlign::Center);
    addCell(page, prefix + QStringLiteral("Tax"),
            QStringLiteral("[%1(%2.税额)]").arg(function, set), 1640, top, 260, RowHeight,
            HAlign::Right);
    // Sums come with up to four decimals; money prints with two.
    for (const QString& name : {prefix + QStringLiteral("Amount"), prefix + QStringLiteral("Tax")})
        for (ReportObject& o : page.objects)
            if (o.name == name)
                o.displayFormat = QStringLiteral("%2.2f");
}

} // namespace

QString SalesList::path(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(ShortName) + QStringLiteral(".fr3"));
}

ReportLayout SalesList::defaultLayout() {
    ReportPage page;
    page.name = QStringLiteral("清单");
    addHeader(page);
    addTable(page);
    addSumRow(page, QStringLiteral("PageTotal"), QStringLiteral("本页小计"),
              QStringLiteral("PageSum"), PageTotalTop);
    // Bands are appended top to bottom: page header, column header, detail, column footer,
    // summary, page footer.
    page.bands << ReportBand{ReportBand::Kind::ColumnFooter, PageTotalTop, RowHeight, QString()};
    addSumRow(page, QStringLiteral("Total"), QStringLiteral("总　　计"), QStringLiteral("Sum"),
              SummaryTop);
    page.bands << ReportBand{ReportBand::Kind::Summary, SummaryTop, RowHeight, QString()};
    page.objects << text(QStringLiteral("PageNumber"),
                         QStringLiteral("第 [Page] 页 / 共 [Pages] 页"), 0, FooterTop, 1900,
                         FooterHeight, HAlign::Center);
    page.bands << ReportBand{ReportBand::Kind::PageFooter, FooterTop, FooterHeight, QString()};
    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

bool SalesList::ensure(const QString& folder) {
    const QString file = path(folder);
    // An existing file is left as it is, even when it differs from defaultLayout().
    if (QFileInfo::exists(file))
        return false;
    ReportLayout layout = defaultLayout();
    layout.SaveToFile(file);
    return true;
}

ReportLayout SalesList::load(const QString& folder) {
    // The result is ignored: a freshly written file is loaded back just like an existing one.
    ensure(folder);
    ReportLayout layout;
    layout.LoadFromFile(path(folder));
    for (ReportPage& page : layout.pages)
        page = BandEditing::footersAtBottom(page);
    return layout;
}

ReportData SalesList::data(const InvoicePrintInput& input) {
    const PrintHeader& h = input.header;
    ReportData data;
    // The invoice code printed as [fpdm] comes from h.cipherLines[5].
    const std::pair<const char*, QString> variables[] = {
        {"gmc", h.buyerName},         {"gnsno", h.buyerTaxNumber}, {"xmc", h.sellerName},
        {"xnsno", h.sellerTaxNumber}, {"fpno", h.invoiceNumber},   {"fpdm", h.cipherLines[5]},
        {"kprq", h.chineseDate}};
    for (const auto& [name, value] : variables)
        data.setVariable(QString::fromLatin1(name), value);
    ReportDataSet rows;
    // The data set's columns are the Columns keys in order, so an expression [清单.key] finds its
    // value by position in this list.
    for (const Column& c : Columns)
        rows.columns << QString::fromUtf8(c.key);
    for (int i = 0; i < input.lines.size(); ++i) {
        // Each row starts with its serial number (1 for the first line), then PrintStaging's texts
        // for columns 1 to ColumnCount. These line up with rows.columns only while they follow the
        // remaining keys in the same order.
        QStringList row = {QString::number(i + 1)};
        for (int column = 1; column <= PrintStaging::ColumnCount; ++column)
            row << PrintStaging::columnText(input.lines.at(i), column);
        rows.rows << row;
    }
    data.setDataSet(QString::fromUtf8(DataSetName), rows);
    return data;
}

void SalesList::printToPdf(const InvoicePrintInput& input, const QString& folder,
                           const QString& pdfPath) {
    // Rendering for paper keeps non-printable objects out of the PDF.
    PdfOutput::write(
        ReportRenderer::render(load(folder), ReportRenderer::Target::Paper, data(input)), pdfPath);
}
