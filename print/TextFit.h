#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// How a text is drawn in its box: at which size, whether wrapped between any two characters,
// and whether it then fits.
struct TextFit {
    double fontSizePt = 0;
    bool wrapAnywhere = false; // names and long numbers have no spaces to wrap at
    bool fits = true;

    bool operator==(const TextFit&) const = default;
};

// Fitting a text into a box by measuring the TextLayout that every device then draws, so the
// answer does not depend on the screen. A single line must fit in width only (its box may be lower
// than the font's line height and still print well); lines over one another must fit in both,
// keeping TextLayout::LineMarginMm clear of the box's top and bottom.
class TextFitter {
public:
    static constexpr double MinimumSizePt = 5.0;
    static constexpr double SizeStepPt = 0.25;
    // How much larger a text must come out wrapped to be wrapped rather than shrunk on its line.
    static constexpr double WrapGain = 1.25;

    // Without `shrink` the text keeps its size and is only measured. With it: the largest size
    // down to MinimumSizePt at which it fits as the object wraps it (`wordWrap` or one line) or,
    // WrapGain times larger, wrapped anywhere; else wrapped at the minimum size (not fitting).
    static TextFit fit(const QString& text, const QFont& font, QSizeF boxMm, bool wordWrap,
                       bool shrink);
    // wrapFlags: 0, Qt::TextWordWrap or Qt::TextWrapAnywhere.
    static bool fitsAt(const QString& text, QFont font, double sizePt, QSizeF boxMm, int wrapFlags);
};
