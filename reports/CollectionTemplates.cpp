#include "CollectionTemplates.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Kind = ReportBand::Kind;
using HAlign = ReportObject::HAlign;

constexpr int Width = 1800; // A4 less 15 mm margins left and right
constexpr int AmountLeft = 1300;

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

ReportObject amount(const QString& name, int top, int height, const QString& content) {
    ReportObject o =
        text(name, AmountLeft, top, Width - AmountLeft, height, content, HAlign::Right);
    o.displayFormat = QStringLiteral("%2.2n");
    return o;
}

} // namespace

ReportLayout CollectionTemplates::make(CollectionReport::Kind kind) {
    ReportPage page;
    page.name = CollectionReport::definition(kind).title;
    page.marginLeft = page.marginRight = 150;
    page.marginTop = page.marginBottom = 150;
    page.bands = {{Kind::PageHeader, 0, 250, {}},
                  {Kind::ColumnHeader, 250, 80, {}},
                  {Kind::Detail, 330, 65, CollectionReport::DataSetName},
                  {Kind::Summary, 395, 100, {}},
                  {Kind::PageFooter, 2550, 120, {}}};

    ReportObject title = text(QStringLiteral("Title"), 0, 20, Width, 90,
                              CollectionReport::definition(kind).title, HAlign::Center);
    title.fontSizePt = 16;
    title.bold = true;
    page.objects << title
                 << text(QStringLiteral("DateRange"), 0, 130, Width, 60,
                         QStringLiteral("开票日期：[fd] 至 [td]"), HAlign::Center);

    ReportObject invoiceHead = text(QStringLiteral("InvoiceHead"), 0, 250, AmountLeft, 80,
                                    QStringLiteral("发票号码  购货单位"));
    ReportObject amountHead = text(QStringLiteral("AmountHead"), AmountLeft, 250,
                                   Width - AmountLeft, 80, QStringLiteral("金额"), HAlign::Right);
    for (ReportObject* head : {&invoiceHead, &amountHead}) {
        head->bold = true;
        head->frameSides = ReportObject::FrameTop | ReportObject::FrameBottom;
    }
    page.objects << invoiceHead << amountHead;

    // A long buyer name or amount is drawn smaller, then wrapped inside its row, never cut.
    ReportObject invoice = text(QStringLiteral("Hcom"), 0, 330, AmountLeft, 65,
                                QStringLiteral("[%1.hcom]").arg(CollectionReport::DataSetName));
    ReportObject invoiceAmount =
        amount(QStringLiteral("Tje"), 330, 65,
               QStringLiteral("[%1.tje]").arg(CollectionReport::DataSetName));
    invoice.shrinkToFit = invoiceAmount.shrinkToFit = true;
    page.objects << invoice << invoiceAmount;

    ReportObject count =
        text(QStringLiteral("RowCount"), 0, 405, AmountLeft, 70,
             QStringLiteral("合计：[Count(%1)] 张").arg(CollectionReport::DataSetName));
    ReportObject total = amount(QStringLiteral("Total"), 405, 70,
                                QStringLiteral("[Sum(%1.tje)]").arg(CollectionReport::DataSetName));
    for (ReportObject* o : {&count, &total}) {
        o->bold = true;
        o->frameSides = ReportObject::FrameTop;
    }
    page.objects << count << total;

    page.objects << text(QStringLiteral("PageNumber"), 0, 2590, Width, 60,
                         QStringLiteral("第 [Page] 页 / 共 [Pages] 页"), HAlign::Center);

    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

QStringList CollectionTemplates::ensure(const QString& folder) {
    QStringList written;
    for (CollectionReport::Kind kind :
         {CollectionReport::Kind::Summary, CollectionReport::Kind::Unpaid}) {
        const QString path = QDir(folder).filePath(CollectionReport::definition(kind).templateName);
        if (QFileInfo::exists(path))
            continue;
        ReportLayout layout = make(kind);
        layout.SaveToFile(path);
        written << path;
    }
    return written;
}
