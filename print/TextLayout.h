#pragma once

#include "RenderedPage.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>

class QPainter;
class QTextLayout;

// One text laid out in its box at a fixed high resolution, independent of any screen or printer:
// where its lines break, how wide and high they are and where they stand. Fitting measures this
// layout and every device draws it scaled, so the preview at any zoom, the designer, the printer
// and the PDF break and fit each text alike. Lines break at '\n' and, as wrapFlags ask
// (0, Qt::TextWordWrap or Qt::TextWrapAnywhere), where the box's width ends.
class TextLayout {
public:
    static constexpr double Dpi = 1200;
    // Room for rounding between this resolution and the printer's.
    static constexpr double WidthSlackMm = 0.2;
    // Lines over one another keep this clear of their box's top and bottom edges, as a single
    // line centred in a table's row is, so a wrapped name does not touch the row's rules.
    static constexpr double LineMarginMm = 0.5;

    TextLayout(const QString& text, const QFont& font, QSizeF boxMm, int alignment, int wrapFlags);
    // A rendered text in its box, at its fitted size and wrapping.
    explicit TextLayout(const RenderedText& text);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The font a rendered text is drawn in.
    static QFont fontOf(const RenderedText& text);

    // The text of each line as it is drawn.
    QStringList lines() const;
    int lineCount() const;
    // The widest line's own width and the height of all lines.
    QSizeF sizeMm() const;
    // Where the lines stand, in millimetres from the box's top-left corner.
    QRectF linesRectMm() const;

    // Draws the text in its box, whose top-left corner lands at `topLeft` (device pixels) on a
    // device of `pxPerMm` pixels per millimetre across and down.
    void draw(QPainter& painter, QPointF topLeft, QPointF pxPerMm) const;

private:
    double lineLeft(double lineWidthPx) const;
    double linesTopPx() const;

    std::unique_ptr<QTextLayout> layout_;
    QSizeF boxPx_;
    int alignment_;
    double heightPx_ = 0;
    double widestPx_ = 0;
};
