/*
 * Converts rich texts between lists of styled runs and a QTextDocument, and draws them through
 * one. fill writes runs as blocks of formatted fragments. runsOf reads a document back into runs,
 * merging neighbours of one style. paint builds a throwaway document with fill, lays it out at the
 * rectangle's width on the painter's device and draws it. formatOf and runOf mirror each other: a
 * zero size and an invalid colour stand for the base font and colour, and reading back turns the
 * base values into zero and invalid again.
 */
#include "RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A size of 0 or less keeps the base font's size; an invalid colour takes baseColor.
QTextCharFormat formatOf(const TextRun& run, const QFont& base, const QColor& baseColor) {
    QTextCharFormat format;
    QFont font = base;
    font.setBold(run.bold);
    font.setItalic(run.italic);
    font.setUnderline(run.underline);
    if (run.sizePt > 0)
        font.setPointSizeF(run.sizePt);
    format.setFont(font);
    format.setForeground(run.color.isValid() ? run.color : baseColor);
    return format;
}

TextRun runOf(const QTextCharFormat& format, const QFont& base, const QColor& baseColor) {
    TextRun run;
    const QFont font = format.font();
    run.bold = font.bold();
    run.italic = font.italic();
    run.underline = font.underline();
    const double size = font.pointSizeF();
    // A size equal to the base size within 1e-6 reads back as 0, so a run written without its own
    // size comes back without one.
    run.sizePt = size > 0 && qAbs(size - base.pointSizeF()) > 1e-6 ? size : 0;
    const QColor color = format.foreground().color();
    // The colour is kept only when the fragment sets a foreground that differs from baseColor;
    // otherwise run.color stays as TextRun leaves it.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && color != baseColor)
        run.color = color;
    return run;
}

bool sameStyle(const TextRun& a, const TextRun& b) {
    return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.sizePt == b.sizePt && a.color == b.color;
}

// Merges into the last run when the styles match, so "a" then "b" in one style give a single run
// "ab".
void append(QList<TextRun>& runs, TextRun run) {
    if (!runs.isEmpty() && sameStyle(runs.last(), run))
        runs.last().text += run.text;
    else
        runs.append(std::move(run));
}

} // namespace

void RichTextDocument::fill(QTextDocument& document, const QList<TextRun>& runs, const QFont& base,
                            const QColor& baseColor) {
    document.clear();
    document.setDefaultFont(base);
    // No margin, so the first line starts at the document's top-left corner, which paint moves
    // onto the rectangle.
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    for (const TextRun& run : runs) {
        const QTextCharFormat format = formatOf(run, base, baseColor);
        const QStringList paragraphs = run.text.split(u'\n');
        for (int i = 0; i < paragraphs.size(); ++i) {
            // Each piece after the first opens a new block carrying the run's format, so an empty
            // paragraph still has the run's size; "a\nb" gives blocks "a" and "b".
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), format);
            cursor.insertText(paragraphs.at(i), format);
        }
    }
}

QList<TextRun> RichTextDocument::runsOf(const QTextDocument& document, const QFont& base,
                                        const QColor& baseColor) {
    QList<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // The break takes the style of the text before it, so it never starts a run.
            TextRun newline = runs.isEmpty() ? TextRun() : runs.last();
            newline.text = QStringLiteral("\n");
            append(runs, newline);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            TextRun run = runOf(fragment.charFormat(), base, baseColor);
            run.text = fragment.text();
            append(runs, run);
        }
    }
    return runs;
}

void RichTextDocument::paint(QPainter& painter, const QRectF& rect, const QList<TextRun>& runs,
                             const QFont& base, const QColor& baseColor, int alignment,
                             bool wordWrap) {
    QTextDocument document;
    // Points become pixels of the device drawn on, as the painter's own fonts do.
    document.documentLayout()->setPaintDevice(painter.device());
    fill(document, runs, base, baseColor);
    // Only the horizontal flags go to the document; the vertical position is computed below from
    // the laid-out height.
    QTextOption option(Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(rect.width());
    const double height = document.size().height();
    double top = rect.top();
    // Example: a rect 10 pixels high holding 6 pixels of text starts 2 pixels down when centred
    // and 4 when bottom-aligned; text taller than the rect starts above its top.
    if (alignment & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    else if (alignment & Qt::AlignBottom)
        top += rect.height() - height;
    painter.save();
    painter.translate(rect.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a colour of its own is drawn in baseColor.
    context.palette.setColor(QPalette::Text, baseColor);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}
