/*
 * Draws a rendered page onto any QPainter device. paint builds one DeviceScale from the device's
 * logical dpi and the offset, then sends each item to the draw overload for its type. The
 * overloads convert millimetre geometry and point pen widths to device pixels through that scale.
 * pageLayout gives the printer page for the same paper.
 */
#include "PagePainter.h"

#include "RichTextDocument.h"
#include "TextLayout.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double PtPerInch = 72.0;

// Millimetres to device pixels for one device.
class DeviceScale {
public:
    // The offset is added in millimetres before scaling, so it moves the drawing by the same
    // distance on every device. At 300 dpi one millimetre is 300 / 25.4 = 11.81 pixels.
    DeviceScale(const QPaintDevice& device, QPointF offsetMm)
        : x_(device.logicalDpiX() / MmPerInch), y_(device.logicalDpiY() / MmPerInch),
          offset_(offsetMm) {}

    QPointF point(QPointF mm) const {
        return QPointF((mm.x() + offset_.x()) * x_, (mm.y() + offset_.y()) * y_);
    }
    QRectF rect(const QRectF& mm) const {
        return QRectF(point(mm.topLeft()), QSizeF(mm.width() * x_, mm.height() * y_));
    }
    QPointF pxPerMm() const { return QPointF(x_, y_); }
    // Converts points to millimetres to pixels using only the horizontal scale: 1 pt is 25.4 / 72
    // = 0.353 mm.
    double penWidth(double pt) const { return pt * MmPerInch / PtPerInch * x_; }

private:
    double x_;
    double y_;
    QPointF offset_;
};

QPen penOf(const DeviceScale& scale, double widthPt, const QColor& color) {
    // An invalid colour gives no stroke at all. Flat caps stop a line at its end points, so frame
    // sides do not run past the corners.
    if (!color.isValid())
        return Qt::NoPen;
    QPen pen(color, scale.penWidth(widthPt));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawFrame(QPainter& p, const QRectF& r, int sides, const QPen& pen) {
    p.setPen(pen);
    if (sides & 1)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & 2)
        p.drawLine(r.topLeft(), r.topRight());
    if (sides & 4)
        p.drawLine(r.topRight(), r.bottomRight());
    if (sides & 8)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void draw(QPainter& p, const DeviceScale& scale, const RenderedText& t) {
    // The frame is drawn even when the text is empty.
    if (t.frameSides)
        drawFrame(p, scale.rect(t.rectMm), t.frameSides, penOf(scale, t.penWidthPt, t.penColor));
    if (t.text.isEmpty())
        return;
    if (!t.runs.isEmpty()) {
        QFont font(t.fontFamily);
        font.setPointSizeF(t.fontSizePt);
        RichTextDocument::paint(p, scale.rect(t.rectMm), t.runs, font, t.color, t.alignment,
                                t.wordWrap);
        return;
    }
    p.setPen(t.color);
    // Laid out once at the measuring resolution and drawn scaled: the same line breaks on
    // every device and at every zoom.
    TextLayout(t).draw(p, scale.point(t.rectMm.topLeft()), scale.pxPerMm());
}

void draw(QPainter& p, const DeviceScale& scale, const RenderedImage& i) {
    QRectF target = scale.rect(i.rectMm);
    if (i.keepAspect) {
        // With keepAspect the picture is scaled to fit inside the box and centred, leaving empty
        // strips on two sides.
        const QSizeF fitted = QSizeF(i.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    p.drawImage(target, i.image);
}

void draw(QPainter& p, const DeviceScale& scale, const RenderedLine& l) {
    p.setPen(penOf(scale, l.widthPt, l.color));
    p.drawLine(scale.point(l.fromMm), scale.point(l.toMm));
}

void draw(QPainter& p, const DeviceScale& scale, const RenderedRectangle& r) {
    p.setPen(penOf(scale, r.penWidthPt, r.penColor));
    p.setBrush(r.fillColor.isValid() ? QBrush(r.fillColor) : QBrush(Qt::NoBrush));
    p.drawRect(scale.rect(r.rectMm));
    p.setBrush(Qt::NoBrush);
}

} // namespace

void PagePainter::paint(QPainter& painter, const RenderedPage& page, QPointF offsetMm) {
    const DeviceScale scale(*painter.device(), offsetMm);
    // save and restore return the caller's pen, brush and render hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const RenderedItem& item : page.items)
        std::visit([&](const auto& primitive) { draw(painter, scale, primitive); }, item);
    painter.restore();
}

QPageLayout PagePainter::pageLayout(const RenderedPage& page) {
    const QSizeF paper = page.paperMm;
    // A page counts as landscape when flagged or when wider than tall. The size is given upright,
    // and ExactMatch keeps a custom paper from being swapped for a nearby standard size; for
    // example, 241 × 140 mm becomes a 140 × 241 mm page in landscape.
    const bool landscape = page.landscape || paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
