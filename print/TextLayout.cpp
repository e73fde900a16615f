/*
 * Lays a text out once with QTextLayout on a 1200 dpi in-memory image and keeps the result for
 * measuring and drawing. The constructor breaks lines at the box width plus a slack and places
 * each line across the box itself. lineLeft and linesTopPx position the lines within the box.
 * sizeMm and linesRectMm report in millimetres, and draw scales the stored layout to the device's
 * pixels per millimetre.
 */
#include "TextLayout.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

constexpr double MmPerInch = 25.4;

const QPaintDevice& measuringDevice() {
    // Made once on first use; 1200 dpi rounds to 47244 dots per metre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(TextLayout::Dpi / MmPerInch * 1000));
        image.setDotsPerMeterY(qRound(TextLayout::Dpi / MmPerInch * 1000));
        return image;
    }();
    return device;
}

double pixels(double mm) {
    // 25.4 mm is 1200 pixels, so 1 mm is about 47.24.
    return mm / MmPerInch * TextLayout::Dpi;
}

QTextOption::WrapMode wrapModeOf(int wrapFlags) {
    // Wrapping anywhere wins when both flags are set.
    if (wrapFlags & Qt::TextWrapAnywhere)
        return QTextOption::WrapAnywhere;
    return (wrapFlags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::NoWrap;
}

} // namespace

TextLayout::TextLayout(const QString& text, const QFont& font, QSizeF boxMm, int alignment,
                       int wrapFlags)
    : boxPx_(pixels(boxMm.width()), pixels(boxMm.height())), alignment_(alignment) {
    QFont unhinted(font);
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    QString content = text;
    // Line separators break lines inside one paragraph instead of starting new ones.
    content.replace(u'\n', QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(content, unhinted, &measuringDevice());
    // Lines are placed in the box below; the wrap width has a little slack, the box has none.
    const bool justify = (alignment & Qt::AlignJustify) == Qt::AlignJustify;
    // Only justification is left to QTextLayout; right and centred lines are placed by lineLeft
    // from each line's natural width.
    QTextOption option(justify ? Qt::AlignJustify : Qt::AlignLeft);
    option.setWrapMode(wrapModeOf(wrapFlags));
    option.setUseDesignMetrics(true);
    layout_->setTextOption(option);
    const double width = boxPx_.width() + pixels(WidthSlackMm);
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(width);
        // Lines stack down from 0; the offset within the box is added only when drawing or
        // reporting, through linesTopPx.
        line.setPosition(QPointF(justify ? 0 : lineLeft(line.naturalTextWidth()), heightPx_));
        heightPx_ += line.height();
        widestPx_ = std::max(widestPx_, line.naturalTextWidth());
    }
    layout_->endLayout();
}

TextLayout::TextLayout(const RenderedText& t)
    : TextLayout(t.text, fontOf(t), t.rectMm.size(), t.alignment,
                 t.wrapAnywhere ? Qt::TextWrapAnywhere : (t.wordWrap ? Qt::TextWordWrap : 0)) {}

TextLayout::~TextLayout() = default;

QFont TextLayout::fontOf(const RenderedText& t) {
    QFont font(t.fontFamily);
    font.setPointSizeF(t.fontSizePt);
    font.setBold(t.bold);
    font.setItalic(t.italic);
    font.setUnderline(t.underline);
    return font;
}

double TextLayout::lineLeft(double lineWidthPx) const {
    if (alignment_ & Qt::AlignRight)
        return boxPx_.width() - lineWidthPx;
    if (alignment_ & Qt::AlignHCenter)
        return (boxPx_.width() - lineWidthPx) / 2;
    return 0;
}

double TextLayout::linesTopPx() const {
    const double margin = lineCount() > 1 ? pixels(LineMarginMm) : 0;
    if (alignment_ & Qt::AlignBottom)
        return boxPx_.height() - margin - heightPx_;
    if (alignment_ & Qt::AlignVCenter)
        return (boxPx_.height() - heightPx_) / 2;
    return margin;
}

int TextLayout::lineCount() const {
    return layout_->lineCount();
}

QStringList TextLayout::lines() const {
    QStringList out;
    const QString text = layout_->text();
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        // The separator that ended a line is dropped from its text.
        part.remove(QChar::LineSeparator);
        out << part;
    }
    return out;
}

QSizeF TextLayout::sizeMm() const {
    return QSizeF(widestPx_ / TextLayout::Dpi * MmPerInch, heightPx_ / TextLayout::Dpi * MmPerInch);
}

QRectF TextLayout::linesRectMm() const {
    const double toMm = MmPerInch / TextLayout::Dpi;
    double left = boxPx_.width();
    // Starting from the box width, the minimum ends at the leftmost line's x.
    for (int i = 0; i < layout_->lineCount(); ++i)
        left = std::min(left, layout_->lineAt(i).x());
    return QRectF(QPointF(left * toMm, linesTopPx() * toMm), sizeMm());
}

void TextLayout::draw(QPainter& painter, QPointF topLeft, QPointF pxPerMm) const {
    const double top = linesTopPx();
    const double measuredPerMm = pixels(1);
    painter.save();
    painter.translate(topLeft);
    // Example: a 600 dpi printer has about 23.62 pixels per mm, so the layout is drawn at half
    // scale; the top offset is in layout pixels, applied after scaling.
    painter.scale(pxPerMm.x() / measuredPerMm, pxPerMm.y() / measuredPerMm);
    layout_->draw(&painter, QPointF(0, top));
    painter.restore();
}
