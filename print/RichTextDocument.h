#pragma once

#include "TextRun.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QTextDocument;

// Rich texts between their runs and a text document: the document is how they are laid out and
// drawn (printer, PDF, preview and designer alike) and how the designer edits them. A run's
// missing size or colour is the object's; the document gives back runs that say only what
// differs from the object's font and colour.
class RichTextDocument {
public:
    static void fill(QTextDocument& document, const QList<TextRun>& runs, const QFont& base,
                     const QColor& baseColor);
    // Neighbouring fragments of one style become one run; paragraphs are joined by '\n'.
    static QList<TextRun> runsOf(const QTextDocument& document, const QFont& base,
                                 const QColor& baseColor);
    // Draws the runs in `rect` (device pixels of the painter), aligned by Qt::Alignment flags,
    // wrapped at the box's width when `wordWrap`, else one line per paragraph.
    static void paint(QPainter& painter, const QRectF& rect, const QList<TextRun>& runs,
                      const QFont& base, const QColor& baseColor, int alignment, bool wordWrap);
};
