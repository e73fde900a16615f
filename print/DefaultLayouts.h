#pragma once

#include "PrintLayout.h"
#include "ReportLayout.h"

#include <QLineF>
#include <QStringList>

// The layouts delivered with the program, made in the data folder when a file is missing.
//
// Overlay layouts (p108, p84): paper 240 x 140 mm, left margin -12 mm, every field placed to fit
// pre-printed invoice paper; 宋体 9.75 pt, m5 hidden. A4 layouts (pa4108, pa484): the same fields
// on plain A4 with the form's title, block labels, frame lines and column heads, so the print
// reads like an invoice. The cipher lines m1..m4 are in Courier New, sized so that four lines of
// 27 (108 variants) or 21 characters (84 variants) fill the cipher area. Value fields shrink
// their text to fit. In all four, `ptc` covers the paper and holds a plain outline of the form
// drawn by the program, hidden until an invoice asks for its background picture.
class DefaultLayouts {
public:
    // Writes each of the four files that does not exist yet; never touches an existing file.
    // Returns the files written. Throws DbError when a file cannot be written.
    static QStringList ensure(const QString& folder);

    static ReportLayout make(PrintLayout::Id id);
    static ReportLayout overlay(int cipherLength = 108);
    static ReportLayout a4(int cipherLength = 108);
    // The frame lines of the overlay's background picture, in millimetres from the margin
    // corner; no overlay value field crosses one.
    static QList<QLineF> overlayFrame();

    // Earlier delivered layouts placed `ptc` from the margin corner (252 mm wide from 12 mm left
    // of the overlay paper; 190 x 277 mm inside the A4 margins). Such a `ptc` is put on the paper
    // with its picture redrawn to print exactly where it did, so a background file set later
    // covers the paper. Any other placement is the user's and stays.
    static void putOldBackgroundOnPaper(ReportLayout& layout);
};
