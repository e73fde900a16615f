#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Snapping a dragged box to other objects: its left edge, centre or right edge to theirs
// (across), and its top, middle or bottom likewise (down), each axis on its own, whichever lies
// nearest within the tolerance. The guides are the lines it snapped to, for the designer to show.
struct ObjectSnap {
    QPoint correction;      // add to the drag
    QList<int> verticals;   // x of each vertical guide line
    QList<int> horizontals; // y of each horizontal guide line

    static ObjectSnap find(const QRect& moving, const QList<QRect>& others, int tolerance);
};
