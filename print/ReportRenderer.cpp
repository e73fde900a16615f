/*
 * Turns a layout into device-independent RenderedPages. A page without bands becomes one sheet,
 * its objects placed from the margin corner and its texts printed as written. A banded page is
 * split into sheets by BandPagination; each object follows the band whose stripe holds its top
 * edge to wherever that band was placed, while objects outside every band repeat on each sheet.
 * One ExpressionScope carries page, current row and cached aggregates across the sheets.
 */
#include "ReportRenderer.h"

#include "BandPagination.h"
#include "DisplayFormat.h"
#include "ReportExpression.h"
#include "TextFit.h"
#include "TextLayout.h"

namespace {

QRectF boxMm(const ReportObject& o, QPointF origin) {
    // Tenths of a millimetre become millimetres added to the origin: left 1650 with a -12 mm
    // origin lands 153 mm from the edge.
    return QRectF(origin.x() + o.left / 10.0, origin.y() + o.top / 10.0, o.width / 10.0,
                  o.height / 10.0);
}

int alignmentOf(const ReportObject& o) {
    int flags = 0;
    switch (o.hAlign) {
    case ReportObject::HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case ReportObject::HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case ReportObject::HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case ReportObject::HAlign::Justify:
        flags |= Qt::AlignJustify;
        break;
    }
    switch (o.vAlign) {
    case ReportObject::VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case ReportObject::VAlign::Center:
        flags |= Qt::AlignVCenter;
        break;
    case ReportObject::VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
}

void applyFit(RenderedText& t, bool shrink) {
    // The font is built from the item itself, so its family and styles must already be set; the
    // fit then replaces the size and may ask for wrapping between any characters.
    const TextFit fit =
        TextFitter::fit(t.text, TextLayout::fontOf(t), t.rectMm.size(), t.wordWrap, shrink);
    t.fontSizePt = fit.fontSizePt;
    t.wrapAnywhere = fit.wrapAnywhere;
    t.overflows = !fit.fits;
}

RenderedText textItem(const ReportObject& o, QPointF origin, const ExpressionScope* scope) {
    RenderedText t;
    t.rectMm = boxMm(o, origin);
    // Expressions are expanded before the display format, so a bracketed sum is formatted like a
    // typed number.
    const QString text = scope ? ReportExpression::expand(o.text(), *scope) : o.text();
    t.text = DisplayFormat::apply(o.displayFormat, text);
    // Kept only when the format really applied to this text.
    if (DisplayFormat::appliesTo(o.displayFormat, text))
        t.numberFormat = o.displayFormat;
    t.fontFamily = o.fontFamily;
    t.fontSizePt = o.fontSizePt;
    t.bold = o.bold;
    t.italic = o.italic;
    t.underline = o.underline;
    t.color = o.textColor;
    t.alignment = alignmentOf(o);
    t.wordWrap = o.wordWrap;
    t.frameSides = o.frameSides;
    t.penWidthPt = o.penWidthPt;
    t.penColor = o.penColor;
    t.runs = o.currentRuns();
    // Empty texts and rich texts skip fitting; runs are drawn in their own style.
    if (!t.text.isEmpty() && t.runs.isEmpty())
        applyFit(t, o.shrinkToFit);
    return t;
}

// On screen a text that does not fit is marked, so it is seen before it is printed cut off.
RenderedRectangle overflowMark(const RenderedText& t) {
    return RenderedRectangle{t.rectMm, 0.75, QColor(220, 0, 0), QColor(255, 0, 0, 40)};
}

void appendObject(RenderedPage& out, const ReportObject& o, QPointF origin,
                  ReportRenderer::Target target, const ExpressionScope* scope) {
    // Invisible objects are dropped everywhere; non-printable ones only on paper, so they still
    // show on screen.
    if (!o.visible || (target == ReportRenderer::Target::Paper && !o.printable))
        return;
    switch (o.kind) {
    case ReportObject::Kind::Text:
        // A text with no lines but a frame still yields an item, so an empty framed box prints.
        if (!o.lines.isEmpty() || o.frameSides != ReportObject::NoFrame) {
            const RenderedText text = textItem(o, origin, scope);
            out.items.append(text);
            if (text.overflows && target == ReportRenderer::Target::Screen)
                out.items.append(overflowMark(text));
        }
        break;
    case ReportObject::Kind::Picture: {
        // The one-print picture wins over the layout's own; bytes that do not decode add nothing.
        const QImage image =
            QImage::fromData(o.shownImageData.isEmpty() ? o.imageData : o.shownImageData);
        if (!image.isNull())
            out.items.append(RenderedImage{boxMm(o, origin), image, o.keepAspect});
        break;
    }
    case ReportObject::Kind::Line: {
        const QRectF box = boxMm(o, origin);
        // The second point is the box's opposite corner, so a negative width or height draws up or
        // to the left.
        out.items.append(RenderedLine{box.topLeft(),
                                      box.topLeft() + QPointF(box.width(), box.height()),
                                      o.penWidthPt, o.penColor});
        break;
    }
    case ReportObject::Kind::Rectangle:
        out.items.append(
            RenderedRectangle{boxMm(o, origin), o.penWidthPt, o.penColor, o.fillColor});
        break;
    }
}

RenderedPage blankSheet(const ReportPage& page) {
    RenderedPage out;
    out.paperMm = page.paperSizeMm();
    out.landscape = page.orientation == ReportPage::Orientation::Landscape;
    return out;
}

// The band each object belongs to (the first whose stripe holds its top edge), -1 for none.
QList<int> bandOfEachObject(const ReportPage& page) {
    QList<int> bandOf(page.objects.size(), -1);
    for (int i = 0; i < page.objects.size(); ++i)
        for (int b = 0; b < page.bands.size(); ++b)
            if (page.bands[b].holds(page.objects[i].top)) {
                bandOf[i] = b;
                break;
            }
    return bandOf;
}

QList<RenderedPage> renderBanded(const ReportPage& page, ReportRenderer::Target target,
                                 const ReportData& data) {
    const QList<QList<PlacedBand>> sheets = BandPagination::paginate(page, data);
    const QList<int> bandOf = bandOfEachObject(page);
    QList<QList<int>> objectsOfBand(page.bands.size());
    QList<int> unbanded;
    for (int i = 0; i < bandOf.size(); ++i)
        (bandOf[i] < 0 ? unbanded : objectsOfBand[bandOf[i]]).append(i);

    QHash<QString, QString> aggregates;
    // page starts at 0 and is raised before each sheet, so sheets count from 1; the aggregate
    // cache lives for this page only.
    ExpressionScope scope{&data, {}, -1, 0, int(sheets.size()), &aggregates};
    const QPointF margin(page.marginLeft / 10.0, page.marginTop / 10.0);
    QList<RenderedPage> out;
    out.reserve(sheets.size());
    for (const QList<PlacedBand>& sheet : sheets) {
        RenderedPage rendered = blankSheet(page);
        ++scope.page;
        scope.rowDataSet.clear();
        scope.row = -1;
        scope.pageFirstRow = scope.pageLastRow = -1;
        // The sheet's row range runs from its first to its last band with a row; bands with row -1
        // are skipped.
        for (const PlacedBand& placed : sheet) {
            if (placed.row < 0)
                continue;
            if (scope.pageFirstRow < 0)
                scope.pageFirstRow = placed.row;
            scope.pageLastRow = placed.row;
        }
        // Unbanded objects go first, so they draw beneath band objects, and with no current row
        // their fields print empty.
        for (int i : unbanded)
            appendObject(rendered, page.objects[i], margin, target, &scope);
        for (const PlacedBand& placed : sheet) {
            const ReportBand& band = page.bands[placed.band];
            scope.rowDataSet = band.dataSet;
            scope.row = placed.row;
            // placed.y and band.top are tenths: a band designed at 500 and placed at 1200 moves
            // its objects 70 mm down.
            const QPointF origin(margin.x(), margin.y() + (placed.y - band.top) / 10.0);
            for (int i : objectsOfBand[placed.band])
                appendObject(rendered, page.objects[i], origin, target, &scope);
        }
        out.append(std::move(rendered));
    }
    return out;
}

} // namespace

QList<RenderedPage> ReportRenderer::render(const ReportLayout& layout, Target target,
                                           const ReportData& data) {
    QList<RenderedPage> pages;
    for (const ReportPage& page : layout.pages) {
        // A banded page adds as many sheets as pagination returns, a fixed page exactly one.
        if (page.bands.isEmpty())
            pages.append(renderPage(page, target));
        else
            pages.append(renderBanded(page, target, data));
    }
    return pages;
}

RenderedPage ReportRenderer::renderPage(const ReportPage& page, Target target) {
    RenderedPage out = blankSheet(page);
    const QPointF origin(page.marginLeft / 10.0, page.marginTop / 10.0);
    for (const ReportObject& o : page.objects)
        appendObject(out, o, origin, target, nullptr);
    return out;
}
