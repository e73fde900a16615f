#pragma once

#include "ReportPage.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Adding, removing and resizing the bands of a report page, each as a new page built from the
// old one, so a designer can keep both for undo.
//
// The bands other than the page footer stack down the page in the order page header, column
// header, detail, column footer, summary; the page footer stands at the bottom of the printable
// area, as it prints. What lies below an edited band in that stack (later bands and every object
// whose top edge is there, except the footer's) moves with the band's lower edge, so nothing ends
// up in another band. Nothing is pushed past the footer or the printable area: a band grows at most
// by the room left there.
class BandEditing {
public:
    using Kind = ReportBand::Kind;

    static constexpr int MinimumHeight = 10;  // 1 mm
    static constexpr int DefaultHeight = 100; // 10 mm, or what room is left

    // The kinds in the order they stack, and their names as the user sees them.
    static const QList<Kind>& kinds();
    static QString caption(Kind kind);

    static bool has(const ReportPage& page, Kind kind);
    // The objects the band holds (by their top edge), in drawing order.
    static QList<int> objectsOf(const ReportPage& page, int band);
    // The band whose stripe contains `y` (tenths of a mm from the margin corner), or -1.
    static int bandAt(const ReportPage& page, int y);

    // The page with a band of `kind` added in its place in the stack, `height` high or as high
    // as the room allows. None when the page has that kind already or there is not even
    // MinimumHeight of room. A new detail band repeats over the data set the page's texts name.
    static std::optional<ReportPage> added(const ReportPage& page, Kind kind,
                                           int height = DefaultHeight);
    // The page without the band and the objects it holds; what was below moves up.
    static ReportPage removed(const ReportPage& page, int band);
    // The page with the band `height` high, kept within heightRange().
    static ReportPage resized(const ReportPage& page, int band, int height);
    // The lowest and highest height resized() allows: no lower than the band's objects reach
    // (and MinimumHeight), never more than the room on the page; the current height is always
    // inside.
    static std::pair<int, int> heightRange(const ReportPage& page, int band);

    // The page with its page footers (and what they hold) moved to the bottom of the printable
    // area, where they print whatever their stored place; older files kept them higher up.
    static ReportPage footersAtBottom(const ReportPage& page);

    // The first data set a text of the page names ("[细表.hcom]", "[Count(细表)]"), or empty.
    static QString dataSetNamedIn(const ReportPage& page);
};
