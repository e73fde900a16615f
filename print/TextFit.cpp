#include "TextFit.h"

#include "TextLayout.h"

namespace {

// Room for rounding between the measuring resolution and the printer's.
constexpr double HeightSlack = 1.1;

} // namespace

bool TextFitter::fitsAt(const QString& text, QFont font, double sizePt, QSizeF boxMm,
                        int wrapFlags) {
    font.setPointSizeF(sizePt);
    const QSizeF needed = TextLayout(text, font, boxMm, Qt::AlignLeft, wrapFlags).sizeMm();
    if (needed.width() > boxMm.width() + TextLayout::WidthSlackMm)
        return false;
    if (!wrapFlags && !text.contains(u'\n'))
        return true;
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
    const double floor = std::min(size, MinimumSizePt);
    for (int wrap : {ownWrap, int(Qt::TextWrapAnywhere)})
        for (double s = size; s >= floor - 1e-9; s -= SizeStepPt)
            if (fitsAt(text, font, s, boxMm, wrap))
                return {s, wrap == Qt::TextWrapAnywhere, true};
    return {floor, true, false};
}
