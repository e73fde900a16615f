#include "TextFit.h"

#include "TextLayout.h"

#include <optional>

namespace {

// Room for rounding between the measuring resolution and the printer's.
constexpr double HeightSlack = 1.1;

} // namespace

bool TextFitter::fitsAt(const QString& text, QFont font, double sizePt, QSizeF boxMm,
                        int wrapFlags) {
    font.setPointSizeF(sizePt);
    const TextLayout layout(text, font, boxMm, Qt::AlignLeft, wrapFlags);
    const QSizeF needed = layout.sizeMm();
    if (needed.width() > boxMm.width() + TextLayout::WidthSlackMm)
        return false;
    if (!wrapFlags && !text.contains(u'\n'))
        return true;
    if (layout.lineCount() > 1)
        return needed.height() <= boxMm.height() - 2 * TextLayout::LineMarginMm;
    return needed.height() <= boxMm.height() * HeightSlack;
}

TextFit TextFitter::fit(const QString& text, const QFont& font, QSizeF boxMm, bool wordWrap,
                        bool shrink) {
    const double size = font.pointSizeF();
    const int ownWrap = wordWrap ? Qt::TextWordWrap : 0;
    if (text.isEmpty() || fitsAt(text, font, size, boxMm, ownWrap))
        return {size, false, true};
    if (!shrink)
        return {size, false, false};
    // Wrapped over the box's lines when that reads clearly larger than one shrunk line: a long
    // name in a row two lines high is not printed at the smallest size, while a number, which
    // gains little from wrapping, stays on one line.
    const double floor = std::min(size, MinimumSizePt);
    std::optional<TextFit> best;
    for (int wrap : {ownWrap, int(Qt::TextWrapAnywhere)}) {
        const double larger = best ? best->fontSizePt * WrapGain : floor;
        for (double s = size; s >= larger - 1e-9; s -= SizeStepPt) {
            if (fitsAt(text, font, s, boxMm, wrap)) {
                best = TextFit{s, wrap == Qt::TextWrapAnywhere, true};
                break;
            }
        }
    }
    return best.value_or(TextFit{floor, true, false});
}
