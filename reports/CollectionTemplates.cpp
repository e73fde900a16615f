/*
 * Builds the layouts of the three delivered report templates and saves whichever are missing to a
 * folder. reportPage lays out the page both report kinds share, with bands stacked from the top
 * and each object placed at its band's offset. text and amount create the one-line objects. make
 * adds the number-and-buyer and amount columns of a collection report, while makeAgeing adds a
 * buyer column and five amount columns. Bracketed texts name data-set columns or aggregates for
 * the report to fill in.
 */
#include "CollectionTemplates.h"

#include "AgeingReport.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Kind = ReportBand::Kind;
using HAlign = ReportObject::HAlign;

constexpr int Width = 1800; // A4 less 15 mm margins left and right
// The invoice text runs from 0 to here, and the amount column from here to Width, which makes it
// 500 wide.
constexpr int AmountLeft = 1300;

// Each object holds one line of content in a 10.5 pt font; callers change the size, weight or
// frame afterwards.
ReportObject text(const QString& name, int left, int top, int width, int height,
                  const QString& content, HAlign align = HAlign::Left) {
    ReportObject o;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.lines = {content};
    o.hAlign = align;
    o.fontSizePt = 10.5;
    return o;
}

// The display format gives two decimals and grouped thousands. left and width default to the
// collection report's amount column.
ReportObject amount(const QString& name, int top, int height, const QString& content,
                    int left = AmountLeft, int width = Width - AmountLeft) {
    ReportObject o = text(name, left, top, width, height, content, HAlign::Right);
    o.displayFormat = QStringLiteral("%2.2n");
    return o;
}

// Title, subtitle and page number on every page, as both kinds of report have them.
ReportPage reportPage(const QString& title, const QString& subtitle, const QString& dataSet) {
    ReportPage page;
    page.name = title;
    page.marginLeft = page.marginRight = 150;
    page.marginTop = page.marginBottom = 150;
    // The bands follow one another: page header 0-250, column header 250-330, detail 330-395 and
    // summary 395-495, with the footer at 2550. The objects below use tops of 250, 330 and 405 so
    // that each one lands inside its band.
    page.bands = {{Kind::PageHeader, 0, 250, {}},
                  {Kind::ColumnHeader, 250, 80, {}},
                  {Kind::Detail, 330, 65, dataSet},
                  {Kind::Summary, 395, 100, {}},
                  {Kind::PageFooter, 2550, 120, {}}};
    ReportObject heading = text(QStringLiteral("Title"), 0, 20, Width, 90, title, HAlign::Center);
    heading.fontSizePt = 16;
    heading.bold = true;
    page.objects << heading
                 << text(QStringLiteral("DateRange"), 0, 130, Width, 60, subtitle, HAlign::Center)
                 << text(QStringLiteral("PageNumber"), 0, 2590, Width, 60,
                         QStringLiteral("第 [Page] 页 / 共 [Pages] 页"), HAlign::Center);
    return page;
}

// Takes pointers so that the caller's own objects change in place; sides is a mask of ReportObject
// frame flags.
void styleHeads(QList<ReportObject*> heads, int sides) {
    for (ReportObject* head : heads) {
        head->bold = true;
        head->frameSides = sides;
    }
}

} // namespace

ReportLayout CollectionTemplates::make(CollectionReport::Kind kind) {
    const QString& set = CollectionReport::DataSetName;
    ReportPage page = reportPage(CollectionReport::definition(kind).title,
                                 QStringLiteral("开票日期：[fd] 至 [td]"), set);
    // The column titles sit over their data: 0-1300 for number and buyer, and 1300-1800 for the
    // amount.
    ReportObject invoiceHead = text(QStringLiteral("InvoiceHead"), 0, 250, AmountLeft, 80,
                                    QStringLiteral("发票号码  购货单位"));
    ReportObject amountHead = text(QStringLiteral("AmountHead"), AmountLeft, 250,
                                   Width - AmountLeft, 80, QStringLiteral("金额"), HAlign::Right);
    styleHeads({&invoiceHead, &amountHead}, ReportObject::FrameTop | ReportObject::FrameBottom);
    page.objects << invoiceHead << amountHead;

    // A long buyer name or amount is drawn smaller, then wrapped inside its row, never cut.
    ReportObject invoice =
        text(QStringLiteral("Hcom"), 0, 330, AmountLeft, 65, QStringLiteral("[%1.hcom]").arg(set));
    ReportObject invoiceAmount =
        amount(QStringLiteral("Tje"), 330, 65, QStringLiteral("[%1.tje]").arg(set));
    invoice.shrinkToFit = invoiceAmount.shrinkToFit = true;
    page.objects << invoice << invoiceAmount;

    // The count and the sum run over every detail row of the data set, and the summary band prints
    // them once, after the last line.
    ReportObject count = text(QStringLiteral("RowCount"), 0, 405, AmountLeft, 70,
                              QStringLiteral("合计：[Count(%1)] 张").arg(set));
    ReportObject total =
        amount(QStringLiteral("Total"), 405, 70, QStringLiteral("[Sum(%1.tje)]").arg(set));
    styleHeads({&count, &total}, ReportObject::FrameTop);
    page.objects << count << total;

    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

ReportLayout CollectionTemplates::makeAgeing() {
    const QString& set = AgeingReport::DataSetName;
    ReportPage page =
        reportPage(AgeingReport::Title, QStringLiteral("截至 [at]　购货单位：[buyer]"), set);
    // Room for sums in the millions with a gap between columns; a longer name or amount is
    // drawn smaller, then wrapped inside its row, as in the collection report.
    constexpr int BuyerWidth = 500;
    // The five amount columns share what the buyer column leaves: (1800 - 500) / 5 = 260. They
    // therefore start at 500, 760, 1020, 1280 and 1540, and the last one ends at 1800.
    constexpr int AmountWidth = (Width - BuyerWidth) / 5;
    const QStringList fields = {QStringLiteral("d30"), QStringLiteral("d60"), QStringLiteral("d90"),
                                QStringLiteral("over"), QStringLiteral("total")};
    // The four bucket titles plus 合计 give one title per field, so titles[i] has to stay in step
    // with fields[i].
    const QStringList titles = AgeingReport::bucketTitles() << QStringLiteral("合计");
    QList<ReportObject> heads{
        text(QStringLiteral("BuyerHead"), 0, 250, BuyerWidth, 80, QStringLiteral("购货单位"))};
    // Both lists start with the buyer column's entry, and the loop then adds one entry per amount
    // column.
    QList<ReportObject> totals{text(QStringLiteral("TotalHead"), 0, 405, BuyerWidth, 70,
                                    QStringLiteral("合计：[Count(%1)] 家").arg(set))};
    ReportObject buyer = text(QStringLiteral("Buyer"), 0, 330, BuyerWidth, 65,
                              QStringLiteral("[%1.buyer]").arg(set));
    buyer.shrinkToFit = true;
    page.objects << buyer;
    for (int i = 0; i < fields.size(); ++i) {
        const int left = BuyerWidth + i * AmountWidth;
        // Object names capitalise the field, so d30 gives D30 and over gives Over; Head or Sum is
        // appended for the titles and totals.
        const QString name = fields[i].left(1).toUpper() + fields[i].mid(1);
        heads << text(name + QStringLiteral("Head"), left, 250, AmountWidth, 80, titles[i],
                      HAlign::Right);
        ReportObject cell =
            amount(name, 330, 65, QStringLiteral("[%1.%2]").arg(set, fields[i]), left, AmountWidth);
        cell.shrinkToFit = true;
        page.objects << cell;
        totals << amount(name + QStringLiteral("Sum"), 405, 70,
                         QStringLiteral("[Sum(%1.%2)]").arg(set, fields[i]), left, AmountWidth);
    }
    for (ReportObject& head : heads)
        styleHeads({&head}, ReportObject::FrameTop | ReportObject::FrameBottom);
    // The sums over all buyers shrink to fit as well, like the cells above them.
    for (ReportObject& total : totals) {
        styleHeads({&total}, ReportObject::FrameTop);
        total.shrinkToFit = true;
    }
    page.objects << heads << totals;
    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

QStringList CollectionTemplates::ensure(const QString& folder) {
    // Lambdas without captures convert to plain function pointers, which lets both collection
    // kinds and makeAgeing share one list.
    const QList<std::pair<QString, ReportLayout (*)()>> templates = {
        {CollectionReport::definition(CollectionReport::Kind::Summary).templateName,
         [] { return make(CollectionReport::Kind::Summary); }},
        {CollectionReport::definition(CollectionReport::Kind::Unpaid).templateName,
         [] { return make(CollectionReport::Kind::Unpaid); }},
        {AgeingReport::TemplateName, &makeAgeing}};
    QStringList written;
    for (const auto& [name, makeLayout] : templates) {
        const QString path = QDir(folder).filePath(name);
        // An existing file is kept, whatever it holds.
        if (QFileInfo::exists(path))
            continue;
        // A path is recorded only after its save returns, so a throw leaves the templates already
        // saved on disk.
        makeLayout().SaveToFile(path);
        written << path;
    }
    return written;
}
