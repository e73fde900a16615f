/*
 * Supplies the tool bar icons in two ways. `themed` looks a name up in the desktop icon theme and,
 * when that finds nothing, gathers PNG files of that name from a fixed system icon folder in four
 * sizes. `tool` paints a 24-pixel picture for each designer tool onto a transparent pixmap,
 * handing the alignment and same-size pictures to two local helpers that draw with the painter
 * `tool` has already set up. No state is kept between calls; each call builds a new icon.
 */
#include "DesignerIcons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace DesignerIcons {

QIcon themed(const QString& name) {
    QIcon icon = QIcon::fromTheme(name);
    // A theme hit is returned as it is; otherwise `icon` is still null and the loop below adds
    // files to it.
    if (!icon.isNull())
        return icon;
    // Without a desktop theme (a bare window manager, offscreen) the Adwaita pictures that
    // Debian installs are taken from their folder.
    for (const char* size : {"16x16", "24x24", "32x32", "48x48"}) {
        const QString file = QStringLiteral("/usr/share/icons/Adwaita/%1/legacy/%2.png")
                                 .arg(QLatin1String(size), name);
        // Only sizes whose file exists are added, so when none exist the returned icon stays null.
        if (QFile::exists(file))
            icon.addFile(file);
    }
    return icon;
}

namespace {

constexpr int Size = 24;

// Bars of an alignment picture: the reference edge as a line, two boxes against it.
void drawAlign(QPainter& p, Tool tool) {
    // `vertical` means the reference edge is a vertical line (left or right alignment), and
    // `atStart` puts it at the left or top. For AlignRight the line sits at x 20, and both boxes
    // end at x 19 (6 + 13 and 11 + 8), right beside it.
    const bool vertical = tool == Tool::AlignLeft || tool == Tool::AlignRight;
    const bool atStart = tool == Tool::AlignLeft || tool == Tool::AlignTop;
    const int edge = atStart ? 3 : Size - 4;
    const QRect a = vertical ? QRect(atStart ? 5 : Size - 18, 5, 13, 5)
                             : QRect(5, atStart ? 5 : Size - 18, 5, 13);
    const QRect b = vertical ? QRect(atStart ? 5 : Size - 13, 14, 8, 5)
                             : QRect(14, atStart ? 5 : Size - 13, 5, 8);
    p.setBrush(QColor(90, 130, 200));
    p.drawRect(a);
    p.drawRect(b);
    // The line is drawn after the boxes so it lies over them; the boxes keep the 1.5 px outline
    // pen that `tool` set.
    p.setPen(QPen(Qt::black, 2));
    if (vertical)
        p.drawLine(edge, 2, edge, Size - 2);
    else
        p.drawLine(2, edge, Size - 2, edge);
}

// With `width`, two bars of the same 16 px width are stacked; otherwise two bars of the same 16 px
// height stand side by side.
void drawSameSize(QPainter& p, bool width) {
    p.setBrush(QColor(90, 130, 200));
    if (width) {
        p.drawRect(QRect(4, 4, 16, 5));
        p.drawRect(QRect(4, 14, 16, 5));
    } else {
        p.drawRect(QRect(4, 4, 5, 16));
        p.drawRect(QRect(14, 4, 5, 16));
    }
}

} // namespace

QIcon tool(Tool tool) {
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // This base pen outlines the rectangles; Line and Grid replace it with their own.
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    switch (tool) {
    case Tool::Line:
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(4, Size - 5, Size - 5, 4);
        break;
    case Tool::Rectangle:
        // The .5 offsets put the thin outline on half-pixel positions; the box spans 3.5 to 20.5
        // across and 6.5 to 17.5 down.
        p.drawRect(QRectF(3.5, 6.5, Size - 7, Size - 13));
        break;
    case Tool::AlignLeft:
    case Tool::AlignRight:
    case Tool::AlignTop:
    case Tool::AlignBottom:
        drawAlign(p, tool);
        break;
    case Tool::SameWidth:
    case Tool::SameHeight:
        drawSameSize(p, tool == Tool::SameWidth);
        break;
    case Tool::Grid:
        p.setPen(QPen(QColor(120, 120, 160), 1));
        // Lines fall at 4, 9, 14 and 19, so there are four in each direction, 5 px apart.
        for (int i = 4; i < Size; i += 5) {
            p.drawLine(i, 2, i, Size - 2);
            p.drawLine(2, i, Size - 2, i);
        }
        break;
    }
    return QIcon(pixmap);
}

} // namespace DesignerIcons
