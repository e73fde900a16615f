/*
 * Builds the two delivered invoice layouts in code and brings older layout files in line with
 * them. Small builders create ReportObjects from millimetres and store tenths. overlay() places
 * value fields for pre-printed paper, and a4() draws a whole form with captions, rules and boxes.
 * Both put a hidden, locked picture named ptc over the paper. Pictures are painted into
 * transparent ARGB images at 8 px per mm and kept as PNG bytes. make() picks a layout by
 * PrintLayout id, ensure() writes each layout file that does not exist yet, and
 * putOldBackgroundOnPaper() stretches an older layout's ptc over the whole paper.
 */
#include "DefaultLayouts.h"

#include "InvoiceFieldMap.h"
#include "PrintStaging.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>

namespace {

using HAlign = ReportObject::HAlign;

// Millimetres (with at most one decimal) to the tenths the model keeps.
int mm(double value) {
    // Example: 105.5 mm becomes 1055 and -12 mm becomes -120.
    return qRound(value * 10);
}

ReportObject field(const QString& name, double left, double top, double width, double height,
                   HAlign align = HAlign::Left) {
    ReportObject o;
    o.name = name;
    o.left = mm(left);
    o.top = mm(top);
    o.width = mm(width);
    o.height = mm(height);
    o.hAlign = align;
    // Value fields shrink their text to fit the box; labels and drawn objects turn this off.
    o.shrinkToFit = true;
    return o;
}

ReportObject label(const QString& name, const QString& text, double left, double top, double width,
                   double height, HAlign align = HAlign::Left) {
    ReportObject o = field(name, left, top, width, height, align);
    o.shrinkToFit = false;
    o.lines = {text};
    return o;
}

// A block's caption standing one character a line in a narrow column: 购 / 买 / 方.
ReportObject blockLabel(const QString& name, const QString& text, double left, double top,
                        double width, double height) {
    ReportObject o = label(name, text, left, top, width, height, HAlign::Center);
    // Each character becomes its own line, so 购买方 stands as three lines in the 7 mm column.
    o.lines.clear();
    for (const QChar c : text)
        o.lines.append(QString(c));
    return o;
}

// Cipher lines in a fixed-pitch font sized so that a full line fills the cipher area.
ReportObject cipherLine(int line, double left, double top, double width, double height,
                        double sizePt) {
    ReportObject o = field(QStringLiteral("m%1").arg(line), left, top, width, height);
    // With a fixed pitch, a line's width depends only on its character count, which the point
    // sizes chosen by the callers rely on.
    o.fontFamily = QStringLiteral("Courier New");
    o.fontSizePt = sizePt;
    return o;
}

ReportObject picture(const QString& name, double left, double top, double width, double height,
                     const QByteArray& png) {
    ReportObject o = field(name, left, top, width, height);
    o.shrinkToFit = false;
    o.kind = ReportObject::Kind::Picture;
    o.imageData = png;
    return o;
}

ReportObject rule(const QString& name, double left, double top, double width, double height) {
    ReportObject o = field(name, left, top, width, height);
    o.shrinkToFit = false;
    o.kind = ReportObject::Kind::Line;
    // box() keeps this 0.75 pt pen and changes only the kind.
    o.penWidthPt = 0.75;
    return o;
}

ReportObject box(const QString& name, double left, double top, double width, double height) {
    ReportObject o = rule(name, left, top, width, height);
    o.kind = ReportObject::Kind::Rectangle;
    return o;
}

QByteArray pngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    // QBuffer writes straight into `data`; if the save fails, the result stays empty.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Pictures are drawn at 8 pixels per millimetre in object coordinates.
constexpr double PxPerMm = 8;

QImage blankImage(double widthMm, double heightMm) {
    // Example: 5 × 5 mm gives a 40 × 40 px image, transparent wherever nothing is drawn.
    QImage image(qRound(widthMm * PxPerMm), qRound(heightMm * PxPerMm), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QRectF pxRect(double left, double top, double right, double bottom) {
    return QRectF(left * PxPerMm, top * PxPerMm, (right - left) * PxPerMm,
                  (bottom - top) * PxPerMm);
}

const QColor OutlineColor(150, 110, 80);
constexpr double OutlinePenMm = 0.3;

// A neutral outline of an invoice's boxes behind the overlay fields: no text, no emblem. The
// picture covers the paper; the frame's lines are placed from the margin corner `corner`.
QByteArray overlayOutline(QSizeF paperMm, QPointF corner) {
    QImage image = blankImage(paperMm.width(), paperMm.height());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(OutlineColor, OutlinePenMm * PxPerMm));
    // `corner` is the margin corner's place on the paper, here (-12, 0) mm, so a frame line at x
    // 14 lands 2 mm from the paper's left edge.
    for (const QLineF& line : DefaultLayouts::overlayFrame())
        p.drawLine(QLineF((line.p1() + corner) * PxPerMm, (line.p2() + corner) * PxPerMm));
    return pngOf(image);
}

// A frame on the paper round the A4 form's boxes, its line on their outer edges.
QByteArray formFrame(QSizeF paperMm, const QRectF& formMm) {
    QImage image = blankImage(paperMm.width(), paperMm.height());
    QPainter p(&image);
    p.setPen(QPen(OutlineColor, OutlinePenMm * PxPerMm));
    // The pen is centred on the path, so the rectangle is drawn half a pen inside formMm and the
    // stroke's outer edge lies on it.
    const double half = OutlinePenMm / 2;
    p.drawRect(pxRect(formMm.left() + half, formMm.top() + half, formMm.right() - half,
                      formMm.bottom() - half));
    return pngOf(image);
}

// The picture object `ptc`, hidden, covering the paper of `page`: a scan of the paper form set
// as background lines up with the fields.
ReportObject backgroundOnPaper(const ReportPage& page, const QByteArray& png) {
    // Minus the margins puts the picture's corner on the paper's corner: a4's margins of 100 give
    // left -10 mm, and the picture covers the whole paper.
    ReportObject ptc =
        picture(QStringLiteral("ptc"), -page.marginLeft / 10.0, -page.marginTop / 10.0,
                page.paperWidth / 10.0, page.paperHeight / 10.0, png);
    ptc.visible = false;
    ptc.locked = true; // a guide behind the fields, never picked by the mouse
    return ptc;
}

// The circled cross that stands before the amount in capitals.
QByteArray circledCross() {
    QImage image = blankImage(5, 5);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 0.3 * PxPerMm));
    const QRectF r = pxRect(0.8, 0.8, 4.2, 4.2);
    p.drawEllipse(r);
    // 0.7071 ≈ 1/√2 puts the arms' ends on the circle at 45°. The circle is 3.4 mm wide, so each
    // arm reaches 1.2 mm out on both axes.
    const double d = r.width() / 2 * 0.7071;
    p.drawLine(r.center() + QPointF(-d, -d), r.center() + QPointF(d, d));
    p.drawLine(r.center() + QPointF(-d, d), r.center() + QPointF(d, -d));
    return pngOf(image);
}

// The yuan sign before an amount in figures, drawn from strokes so no font is needed.
QByteArray yuanSign() {
    QImage image = blankImage(4, 6);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 0.35 * PxPerMm));
    const auto at = [](double x, double y) { return QPointF(x * PxPerMm, y * PxPerMm); };
    // Two diagonals meet at (2, 3.3) mm, a stem runs down to 5.2, and two bars cross it at 3.6 and
    // 4.4.
    p.drawLine(at(0.9, 1.6), at(2, 3.3));
    p.drawLine(at(3.1, 1.6), at(2, 3.3));
    p.drawLine(at(2, 3.3), at(2, 5.2));
    p.drawLine(at(1, 3.6), at(3, 3.6));
    p.drawLine(at(1, 4.4), at(3, 4.4));
    return pngOf(image);
}

void addLineRowFields(QList<ReportObject>& objects, int row, double top, double height,
                      const QList<std::tuple<const char*, double, double, HAlign>>& columns) {
    // Each column gives one field named by its prefix and the row, e.g. "SL3" in row 3.
    for (const auto& [prefix, left, width, align] : columns)
        objects << field(QString::fromLatin1(prefix) + QString::number(row), left, top, width,
                         height, align);
}

} // namespace

// Lines of the overlay form, in mm from the margin corner. Every line keeps clear of the value
// fields placed for the pre-printed paper: the top edge runs between the check code and the
// first cipher line, the bottom edge between the seller block and the signatures.
QList<QLineF> DefaultLayouts::overlayFrame() {
    // In mm from the margin corner. jym ends at 32 mm and the first cipher line starts at 32.7, so
    // Top is 32.35. The seller lines end at 125.5 and the signatures start at 126, so Bottom is
    // 125.75.
    constexpr double Left = 14, Right = 218.5, Top = 32.35, Bottom = 125.75;
    constexpr double GoodsTop = 54.5, GoodsHead = 59, GoodsBottom = 92, TotalsBottom = 99.15,
                     SellerTop = 104.9;
    QList<QLineF> lines = {{Left, Top, Right, Top},
                           {Left, Bottom, Right, Bottom},
                           {Left, Top, Left, Bottom},
                           {Right, Top, Right, Bottom},
                           {Left, GoodsTop, Right, GoodsTop},
                           {Left, GoodsHead, Right, GoodsHead},
                           {Left, GoodsBottom, Right, GoodsBottom},
                           {Left, TotalsBottom, Right, TotalsBottom},
                           {Left, SellerTop, Right, SellerTop}};
    for (double x : {47.0, 134.0}) {
        lines.append({x, Top, x, GoodsTop});
        lines.append({x, SellerTop, x, Bottom});
    }
    for (double x : {67.5, 94.0, 106.0, 124.45, 148.0, 177.8, 188.3})
        lines.append({x, GoodsTop, x, GoodsBottom});
    return lines;
}

ReportLayout DefaultLayouts::overlay(int cipherLength) {
    ReportPage page;
    page.name = QStringLiteral("发票");
    // The negative left margin puts the margin corner 12 mm left of the paper's edge, and every x
    // below is measured from there.
    page.paperWidth = mm(240);
    page.paperHeight = mm(140);
    page.marginLeft = mm(-12);
    page.marginTop = page.marginRight = page.marginBottom = 0;
    QList<ReportObject>& o = page.objects;

    // The corner (-12, 0) mm equals marginLeft and marginTop, so the outline's lines land where
    // the fields measure them.
    o << backgroundOnPaper(page, overlayOutline(page.paperSizeMm(), QPointF(-12, 0)));
    o << field(QStringLiteral("fpno"), 165, 13, 31, 5) << field(QStringLiteral("m8"), 40, 17, 42, 5)
      << field(QStringLiteral("m6"), 199, 16.8, 28, 4)
      << field(QStringLiteral("m7"), 199, 20.8, 28, 4)
      << field(QStringLiteral("kprq"), 183, 25, 34, 5)
      << field(QStringLiteral("jym"), 16, 27, 72, 5);
    // 27 characters of 12 pt fill the 77 mm area; 21 of 14 pt fill it as well.
    const bool long108 = cipherLength == 108;
    // Any length other than 108 gets the 14 pt lines. The lines are 5 mm apart from 32.7 mm, so
    // the fourth starts at 47.7.
    for (int i = 0; i < 4; ++i)
        o << cipherLine(i + 1, long108 ? 138.5 : 141.5, 32.7 + 5 * i, long108 ? 77 : 71, 5,
                        long108 ? 12 : 14);
    ReportObject m5 = field(QStringLiteral("m5"), 221, 127, 10, 1);
    m5.visible = false;
    m5.printable = false;
    o << m5;
    const QStringList buyer = {QStringLiteral("gmc"), QStringLiteral("gnsno"),
                               QStringLiteral("gdzdh"), QStringLiteral("gyhzh")};
    for (int i = 0; i < 4; ++i)
        o << field(buyer[i], 49, 34 + 5 * i, 82, 5);
    // Row tops are set by hand, mostly 4 mm apart, with 3.9 mm steps before rows 5 and 8.
    const double rowTops[PrintStaging::LineCount] = {59.5, 63.5, 67.5, 71.5,
                                                     75.4, 79.4, 83.4, 87.3};
    // Eight fields per row, 4 mm high: H1 to SE1 for row 1.
    for (int r = 1; r <= PrintStaging::LineCount; ++r)
        addLineRowFields(o, r, rowTops[r - 1], 4,
                         {{"H", 17, 49, HAlign::Left},
                          {"G", 69.5, 23, HAlign::Left},
                          {"DW", 95, 10, HAlign::Center},
                          {"SL", 107, 17, HAlign::Right},
                          {"DJ", 124.9, 22, HAlign::Right},
                          {"JE", 149, 27, HAlign::Right},
                          {"S", 178.7, 8, HAlign::Center},
                          {"SE", 190, 26, HAlign::Right}});
    o << field(QStringLiteral("JEHJ"), 155, 93.3, 21, 4)
      << field(QStringLiteral("SEHJ"), 195, 93.3, 21, 4)
      << field(QStringLiteral("DXJE"), 77, 99.3, 83, 6);
    ReportObject xxje = field(QStringLiteral("XXJE"), 180, 99.7, 34, 5);
    xxje.displayFormat = QStringLiteral("%2.2n");
    o << xxje;
    const QStringList seller = {QStringLiteral("Xmc"), QStringLiteral("Xnsno"),
                                QStringLiteral("Xdzdh"), QStringLiteral("Xyhzh")};
    for (int i = 0; i < 4; ++i)
        o << field(seller[i], 49, 105.5 + 5 * i, 82, 5);
    for (int i = 0; i < 4; ++i)
        o << field(QStringLiteral("BZ%1").arg(i + 1), 139, 105 + 5 * i, 79, 5);
    o << field(QStringLiteral("SKR"), 36, 126, 29, 5) << field(QStringLiteral("FH"), 89, 126, 29, 5)
      << field(QStringLiteral("KPR"), 135, 126, 29, 5);
    // Each mark ends where its amount begins: XXJEMark at 176 mm, 4 wide, meets XXJE at 180.
    o << picture(QStringLiteral("DXJEMark"), 72.5, 99.5, 5, 5, circledCross())
      << picture(QStringLiteral("JEHJMark"), 151.1, 92.5, 4, 6, yuanSign())
      << picture(QStringLiteral("SEHJMark"), 190, 93, 4, 6, yuanSign())
      << picture(QStringLiteral("XXJEMark"), 176, 99.5, 4, 6, yuanSign());
    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

namespace {

// Caption and value side by side; the value box starts where the caption's ends.
void addCaptioned(QList<ReportObject>& o, const QString& labelName, const QString& caption,
                  const QString& fieldName, double left, double top, double labelWidth,
                  double fieldWidth, double height) {
    // Example: a caption at 136 mm, 19 wide, puts the value at 155 mm, 34 wide, ending at 189.
    o << label(labelName, caption, left, top, labelWidth, height)
      << field(fieldName, left + labelWidth, top, fieldWidth, height);
}

// A block of four captioned lines with the block's name in a column of its own on the left:
// the buyer or the seller.
void addPartyBlock(QList<ReportObject>& o, const QString& prefix, const QString& blockName,
                   const QStringList& fields, double top) {
    const QStringList captions = {QStringLiteral("名　　　称："), QStringLiteral("纳税人识别号："),
                                  QStringLiteral("地 址、电 话："),
                                  QStringLiteral("开户行及账号：")};
    // The block name takes 0–7 mm, a vertical rule stands at 7 and the captions start at 8. Lines
    // start 2 mm below the block's top and are 6 mm apart, so the fourth ends at top + 26, inside
    // the 28 mm block.
    o << blockLabel(prefix + QStringLiteral("Block"), blockName, 0, top, 7, 28)
      << rule(prefix + QStringLiteral("BlockRule"), 7, top, 0, 28);
    for (int i = 0; i < 4; ++i)
        addCaptioned(o, prefix + QStringLiteral("Label%1").arg(i + 1), captions[i], fields[i], 8,
                     top + 2 + 6 * i, 25, 78, 6);
}

} // namespace

ReportLayout DefaultLayouts::a4(int cipherLength) {
    ReportPage page;
    page.name = QStringLiteral("发票");
    // The paper keeps the page's default size; every margin is 10 mm.
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = mm(10);
    QList<ReportObject>& o = page.objects;
    // The form runs from the title down to the signatures, 190 mm wide; no text touches its
    // edges.
    o << backgroundOnPaper(page, formFrame(page.paperSizeMm(), QRectF(10, 10, 190, 165)));

    ReportObject title = label(QStringLiteral("Title"), QStringLiteral("增值税专用发票"), 55, 2, 80,
                               9, HAlign::Center);
    title.fontSizePt = 18;
    title.bold = true;
    // Two rules at 11.5 and 12.3 mm, under the 9 mm title box that starts at 2 mm, run from 70 to
    // 120 mm.
    o << title << rule(QStringLiteral("TitleRule1"), 70, 11.5, 50, 0)
      << rule(QStringLiteral("TitleRule2"), 70, 12.3, 50, 0);
    addCaptioned(o, QStringLiteral("LabelInvoiceCode"), QStringLiteral("发票代码："),
                 QStringLiteral("m6"), 136, 9, 19, 34, 5);
    addCaptioned(o, QStringLiteral("LabelNo"), QStringLiteral("发票号码："), QStringLiteral("fpno"),
                 136, 15, 19, 34, 5);
    addCaptioned(o, QStringLiteral("LabelDate"), QStringLiteral("开票日期："),
                 QStringLiteral("kprq"), 136, 21, 19, 34, 5);
    addCaptioned(o, QStringLiteral("LabelMachineCode"), QStringLiteral("机打代码："),
                 QStringLiteral("m8"), 2, 15, 19, 90, 5);
    addCaptioned(o, QStringLiteral("LabelCheck"), QStringLiteral("校 验 码："),
                 QStringLiteral("jym"), 2, 21, 19, 90, 5);
    // The editor shows the invoice number again in cipher line 7; printed once is enough.
    ReportObject m7 = field(QStringLiteral("m7"), 155, 3, 35, 5);
    m7.visible = false;
    o << m7;

    // Buyer and cipher area.
    o << box(QStringLiteral("BuyerBox"), 0, 28, 190, 28)
      << rule(QStringLiteral("BuyerRule"), 112, 28, 0, 28);
    addPartyBlock(o, QStringLiteral("Buyer"), QStringLiteral("购买方"),
                  {QStringLiteral("gmc"), QStringLiteral("gnsno"), QStringLiteral("gdzdh"),
                   QStringLiteral("gyhzh")},
                  28);
    o << blockLabel(QStringLiteral("CipherBlock"), QStringLiteral("密码区"), 112, 28, 7, 28)
      << rule(QStringLiteral("CipherRule"), 119, 28, 0, 28);
    // 27 characters of 11 pt or 21 of 13 pt fill the 69 mm area.
    const bool long108 = cipherLength == 108;
    // Any length other than 108 gets the 13 pt lines, 6 mm apart from 30 mm, inside the 28 mm
    // block that starts at 28.
    for (int i = 0; i < 4; ++i)
        o << cipherLine(i + 1, long108 ? 120 : 123, 30 + 6 * i, long108 ? 69 : 63, 6,
                        long108 ? 11 : 13);
    // Set far below the form and neither shown nor printed, as in overlay().
    ReportObject m5 = field(QStringLiteral("m5"), 180, 270, 10, 1);
    m5.visible = false;
    m5.printable = false;
    o << m5;

    // Goods table: header row, eight lines, total row.
    const QList<std::tuple<const char*, double, double, HAlign>> columns = {
        {"H", 0, 50, HAlign::Left},     {"G", 50, 24, HAlign::Left},
        {"DW", 74, 12, HAlign::Center}, {"SL", 86, 18, HAlign::Right},
        {"DJ", 104, 22, HAlign::Right}, {"JE", 126, 26, HAlign::Right},
        {"S", 152, 12, HAlign::Center}, {"SE", 164, 26, HAlign::Right}};
    const QStringList headings = {QStringLiteral("货物或应税劳务、服务名称"),
                                  QStringLiteral("规格型号"),
                                  QStringLiteral("单位"),
                                  QStringLiteral("数量"),
                                  QStringLiteral("单价"),
                                  QStringLiteral("金额"),
                                  QStringLiteral("税率"),
                                  QStringLiteral("税额")};
    o << box(QStringLiteral("GoodsBox"), 0, 58, 190, 60)
      << rule(QStringLiteral("GoodsHeadRule"), 0, 64, 190, 0)
      << rule(QStringLiteral("GoodsTotalRule"), 0, 112, 190, 0);
    // Each column after the first gets a rule at its left edge, since the box already draws the
    // outer side. The rules run 54 mm, from 58 down to the total rule at 112.
    for (int c = 0; c < columns.size(); ++c) {
        const auto& [prefix, left, width, align] = columns[c];
        o << label(QStringLiteral("Heading%1").arg(c + 1), headings[c], left, 58, width, 6,
                   HAlign::Center);
        if (c > 0)
            o << rule(QStringLiteral("ColumnRule%1").arg(c), left, 58, 0, 54);
    }
    for (int r = 1; r <= PrintStaging::LineCount; ++r) {
        QList<std::tuple<const char*, double, double, HAlign>> inset;
        // Values sit 1 mm inside their cells: the H column spans 0–50 and its fields 1–49.
        for (const auto& [prefix, left, width, align] : columns)
            inset.append({prefix, left + 1, width - 2, align});
        // Row r starts at 64 + 6(r − 1), so row 8 starts at 106 and ends at 112, on the total
        // rule.
        addLineRowFields(o, r, 64 + 6 * (r - 1), 6, inset);
    }
    // The ¥ labels sit at the left of the right-aligned total boxes, 4 mm wide inside the 24 mm
    // fields.
    o << label(QStringLiteral("LabelTotal"), QStringLiteral("合　　计"), 0, 112, 50, 6,
               HAlign::Center)
      << field(QStringLiteral("JEHJ"), 127, 112, 24, 6, HAlign::Right)
      << field(QStringLiteral("SEHJ"), 165, 112, 24, 6, HAlign::Right)
      << label(QStringLiteral("LabelTotalYuan1"), QStringLiteral("¥"), 127, 112, 4, 6)
      << label(QStringLiteral("LabelTotalYuan2"), QStringLiteral("¥"), 165, 112, 4, 6);

    // Total in capitals and in figures.
    o << box(QStringLiteral("SumBox"), 0, 118, 190, 8)
      << rule(QStringLiteral("SumRule"), 34, 118, 0, 8)
      << label(QStringLiteral("LabelCapitals"), QStringLiteral("价税合计（大写）"), 2, 119, 31, 6)
      << field(QStringLiteral("DXJE"), 36, 119, 88, 6)
      << label(QStringLiteral("LabelFigures"), QStringLiteral("（小写）¥"), 126, 119, 18, 6);
    ReportObject xxje = field(QStringLiteral("XXJE"), 144, 119, 45, 6);
    xxje.displayFormat = QStringLiteral("%2.2n");
    o << xxje;

    // Seller and remarks.
    o << box(QStringLiteral("SellerBox"), 0, 126, 190, 28)
      << rule(QStringLiteral("SellerRule"), 112, 126, 0, 28);
    addPartyBlock(o, QStringLiteral("Seller"), QStringLiteral("销售方"),
                  {QStringLiteral("Xmc"), QStringLiteral("Xnsno"), QStringLiteral("Xdzdh"),
                   QStringLiteral("Xyhzh")},
                  126);
    o << blockLabel(QStringLiteral("RemarksBlock"), QStringLiteral("备注"), 112, 126, 7, 28)
      << rule(QStringLiteral("RemarksRule"), 119, 126, 0, 28);
    // The four remark lines fill 128–152 mm inside the 28 mm block that starts at 126.
    for (int i = 0; i < 4; ++i)
        o << field(QStringLiteral("BZ%1").arg(i + 1), 120, 128 + 6 * i, 69, 6);

    // Captions of 15, 11 and 15 mm put the three value boxes at 17, 61 and 111 mm, each 30 wide.
    addCaptioned(o, QStringLiteral("LabelPayee"), QStringLiteral("收款人："), QStringLiteral("SKR"),
                 2, 157, 15, 30, 6);
    addCaptioned(o, QStringLiteral("LabelReviewer"), QStringLiteral("复核："), QStringLiteral("FH"),
                 50, 157, 11, 30, 6);
    addCaptioned(o, QStringLiteral("LabelDrawer"), QStringLiteral("开票人："),
                 QStringLiteral("KPR"), 96, 157, 15, 30, 6);
    o << label(QStringLiteral("LabelSellerSeal"), QStringLiteral("销售方：（章）"), 150, 157, 38,
               6);
    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

ReportLayout DefaultLayouts::make(PrintLayout::Id id) {
    const int cipher = PrintLayout::cipherLength(id);
    // The cipher length comes from the id and picks the font sizes and areas inside either
    // builder.
    return PrintLayout::isOverlay(id) ? overlay(cipher) : a4(cipher);
}

namespace {

// Page (paper and margins) and `ptc` box of the earlier delivered layouts, in tenths of a mm.
struct OldBackground {
    int paperWidth, paperHeight, marginLeft, marginTop;
    QRect box;
};
// The first entry's paper and margins are the ones overlay() sets, and its box of 2520 is the
// paper width plus the 120 negative margin.
const OldBackground OldBackgrounds[] = {{2400, 1400, -120, 0, QRect(0, 0, 2520, 1400)},
                                        {2100, 2970, 100, 100, QRect(0, 0, 1900, 2770)}};

bool isOldBackground(const ReportPage& page, const ReportObject& o) {
    const QRect box(o.left, o.top, o.width, o.height);
    return std::any_of(
        std::begin(OldBackgrounds), std::end(OldBackgrounds), [&](const OldBackground& old) {
            // Only an exact match on paper, margins and box counts, so a ptc that was moved or
            // resized is left alone.
            return page.paperWidth == old.paperWidth && page.paperHeight == old.paperHeight &&
                   page.marginLeft == old.marginLeft && page.marginTop == old.marginTop &&
                   box == old.box;
        });
}

// The picture that showed stretched over `from` redrawn over `to` (both from the margin corner),
// at its own resolution, so what it shows stays where it was; what lay outside `to` is cut off.
QByteArray redrawnOver(const QByteArray& data, const QRect& from, const QRect& to) {
    const QImage old = QImage::fromData(data);
    // An image that cannot be read, or an empty source box, comes back unchanged.
    if (old.isNull() || from.isEmpty())
        return data;
    // Pixels per tenth of a mm in the old stretch: 1000 px over 2520 tenths gives about 0.397. The
    // new image uses the same scale over `to`, and the old one is drawn at its offset from `to`,
    // so its content keeps its place on the paper.
    const double sx = old.width() / double(from.width());
    const double sy = old.height() / double(from.height());
    QImage image(qRound(to.width() * sx), qRound(to.height() * sy), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(
        QRectF((from.x() - to.x()) * sx, (from.y() - to.y()) * sy, old.width(), old.height()), old);
    p.end();
    return pngOf(image);
}

} // namespace

void DefaultLayouts::putOldBackgroundOnPaper(ReportLayout& layout) {
    for (ReportPage& page : layout.pages)
        for (ReportObject& o : page.objects) {
            // Only a picture that does not keep its aspect, whose name matches PictureField in any
            // case, and that matches an old background is redrawn.
            if (o.kind != ReportObject::Kind::Picture || o.keepAspect ||
                o.name.compare(QLatin1String(InvoiceFieldMap::PictureField), Qt::CaseInsensitive) !=
                    0 ||
                !isOldBackground(page, o))
                continue;
            // In margin-corner tenths: margins of 100 on 2100 × 2970 paper give (-100, -100, 2100,
            // 2970).
            const QRect paper(-page.marginLeft, -page.marginTop, page.paperWidth, page.paperHeight);
            o.imageData = redrawnOver(o.imageData, QRect(o.left, o.top, o.width, o.height), paper);
            o.left = paper.left();
            o.top = paper.top();
            o.width = paper.width();
            o.height = paper.height();
        }
}

QStringList DefaultLayouts::ensure(const QString& folder) {
    QStringList written;
    for (PrintLayout::Id id : PrintLayout::all()) {
        const QString path = PrintLayout::path(id, folder);
        // An existing file is never overwritten, whatever it holds; the list names only the files
        // written now and is empty when every file existed.
        if (QFileInfo::exists(path))
            continue;
        ReportLayout layout = make(id);
        layout.SaveToFile(path);
        written << path;
    }
    return written;
}
