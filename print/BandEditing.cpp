/*
 * Each edit returns a new ReportPage copied from the one given, and the helpers in the anonymous
 * namespace measure the stack of non-footer bands against the footer. Edits to non-footer bands go
 * through shifted(), which moves every non-footer band and every object at or below a y by dy.
 * Objects whose top lies in a page footer stay put. added() and heightRange() cap growth at
 * stackLimit() minus lowestMoving(), so the moved part never reaches past the footer's top. An
 * object belongs to a band by its top edge alone, through holds().
 */
#include "BandEditing.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using Kind = ReportBand::Kind;

bool isFooter(const ReportBand& band) {
    return band.kind == Kind::PageFooter;
}

int bottomOf(const ReportBand& band) {
    return band.top + band.height;
}

// How far down an object reaches; a line may run upwards from its top.
int reachOf(const ReportObject& object) {
    // With top 50, height 20 gives 70 and height -20 gives 50, so an upward line never counts as
    // reaching above its top.
    return std::max(object.top, object.top + object.height);
}

int printableHeight(const ReportPage& page) {
    // Coordinates start at the top margin, so the printable area runs from 0 to this value: paper
    // 2970 with margins of 100 gives 2770.
    return page.paperHeight - page.marginTop - page.marginBottom;
}

bool inFooter(const ReportPage& page, int objectTop) {
    // An object whose top lies in any page-footer stripe belongs to the footer and is excluded
    // from every shift of the stack.
    return std::any_of(page.bands.begin(), page.bands.end(),
                       [&](const ReportBand& b) { return isFooter(b) && b.holds(objectTop); });
}

// Where the stack above the footer has to end.
int stackLimit(const ReportPage& page) {
    // With no footer the limit is the printable height; with several footers the highest top wins.
    int limit = printableHeight(page);
    for (const ReportBand& b : page.bands)
        if (isFooter(b))
            limit = std::min(limit, b.top);
    return limit;
}

int stackBottom(const ReportPage& page) {
    // Starting at 0 means a page with no bands, or with only footers, has an empty stack ending at
    // the margin.
    int bottom = 0;
    for (const ReportBand& b : page.bands)
        if (!isFooter(b))
            bottom = std::max(bottom, bottomOf(b));
    return bottom;
}

bool movesFrom(const ReportPage& page, const ReportObject& object, int y) {
    // The test is >=, so an object whose top sits exactly on the edited edge moves with the bands
    // below.
    return object.top >= y && !inFooter(page, object.top);
}

// The lowest edge of what moves when the stack opens or closes at `y` (y itself when nothing).
int lowestMoving(const ReportPage& page, int y) {
    // Starting from y means an empty region below gives room of stackLimit minus y.
    int lowest = y;
    for (const ReportBand& b : page.bands)
        if (!isFooter(b) && b.top >= y)
            lowest = std::max(lowest, bottomOf(b));
    for (const ReportObject& o : page.objects)
        if (movesFrom(page, o, y))
            lowest = std::max(lowest, reachOf(o));
    return lowest;
}

// Only tops change; sizes and list order stay. dy may be negative, as removed() uses it to close a
// gap.
ReportPage shifted(const ReportPage& page, int y, int dy) {
    ReportPage out = page;
    for (ReportBand& b : out.bands)
        if (!isFooter(b) && b.top >= y)
            b.top += dy;
    for (ReportObject& o : out.objects)
        if (movesFrom(page, o, y))
            o.top += dy;
    return out;
}

// A new band goes below the bands that stack before its kind, else above those after it.
int insertionPoint(const ReportPage& page, Kind kind) {
    // Example: adding Detail (rank 2) to a page with a PageHeader at 0–150 and a Summary at
    // 300–400 gives 150, under the header. With only the Summary it gives 300, its top. With no
    // non-footer band it gives 0.
    const QList<Kind>& order = BandEditing::kinds();
    const qsizetype rank = order.indexOf(kind);
    int below = -1;
    int above = -1;
    for (const ReportBand& b : page.bands) {
        if (isFooter(b))
            continue;
        // Bands of equal or later rank count as after; has() keeps a second band of the same kind
        // from being added.
        if (order.indexOf(b.kind) < rank)
            below = std::max(below, bottomOf(b));
        else
            above = above < 0 ? b.top : std::min(above, b.top);
    }
    return below >= 0 ? below : std::max(0, above);
}

} // namespace

const QList<ReportBand::Kind>& BandEditing::kinds() {
    // A function-local static, built once; its order also supplies the ranks that insertionPoint()
    // compares.
    static const QList<Kind> order = {Kind::PageHeader,   Kind::ColumnHeader, Kind::Detail,
                                      Kind::ColumnFooter, Kind::Summary,      Kind::PageFooter};
    return order;
}

QString BandEditing::caption(Kind kind) {
    switch (kind) {
    case Kind::PageHeader:
        return QStringLiteral("页眉");
    case Kind::ColumnHeader:
        return QStringLiteral("栏目标题");
    case Kind::Detail:
        return QStringLiteral("明细");
    case Kind::Summary:
        return QStringLiteral("汇总");
    case Kind::PageFooter:
        return QStringLiteral("页脚");
    case Kind::ColumnFooter:
        return QStringLiteral("栏目尾");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

bool BandEditing::has(const ReportPage& page, Kind kind) {
    return std::any_of(page.bands.begin(), page.bands.end(),
                       [kind](const ReportBand& b) { return b.kind == kind; });
}

// Returns positions in page.objects, valid until that list changes; `band` must be a valid index.
QList<int> BandEditing::objectsOf(const ReportPage& page, int band) {
    QList<int> held;
    for (int i = 0; i < page.objects.size(); ++i)
        if (page.bands.at(band).holds(page.objects.at(i).top))
            held.append(i);
    return held;
}

// The first band in list order that holds y wins, so overlapping stripes resolve to the earlier
// band.
int BandEditing::bandAt(const ReportPage& page, int y) {
    for (int i = 0; i < page.bands.size(); ++i)
        if (page.bands.at(i).holds(y))
            return i;
    return -1;
}

std::optional<ReportPage> BandEditing::added(const ReportPage& page, Kind kind, int height) {
    if (has(page, kind))
        return std::nullopt;
    // A footer opens no gap in the stack. It takes the paper between the stack's bottom and the
    // printable bottom and sits flush with that bottom. Example: printable 2770, stack ending at
    // 2600, height 100 gives 2670–2770. A stack ending at 2700 leaves only 70, and a result under
    // MinimumHeight adds nothing.
    if (kind == Kind::PageFooter) {
        const int limit = printableHeight(page);
        const int h = std::min(height, limit - stackBottom(page));
        if (h < MinimumHeight)
            return std::nullopt;
        ReportPage out = page;
        out.bands.append(ReportBand{kind, limit - h, h, {}});
        return out;
    }
    const int y = insertionPoint(page, kind);
    // Example: adding 100 where the moving part reaches 2500 and the footer starts at 2560 gives h
    // = 60.
    const int h = std::min(height, stackLimit(page) - lowestMoving(page, y));
    if (h < MinimumHeight)
        return std::nullopt;
    // Everything from y down moves by h first, so the stripe y..y+h is empty when the band goes
    // in.
    ReportPage out = shifted(page, y, h);
    // Kept in the order of the stack, so lists of bands read top to bottom.
    const auto next = std::find_if(out.bands.begin(), out.bands.end(),
                                   [y](const ReportBand& b) { return isFooter(b) || b.top >= y; });
    out.bands.insert(
        next, ReportBand{kind, y, h, kind == Kind::Detail ? dataSetNamedIn(page) : QString()});
    return out;
}

ReportPage BandEditing::removed(const ReportPage& page, int band) {
    // Every object whose top this band's stripe holds is dropped with it.
    const ReportBand gone = page.bands.at(band);
    ReportPage out = page;
    out.objects.clear();
    for (const ReportObject& o : page.objects)
        if (!gone.holds(o.top))
            out.objects.append(o);
    out.bands.removeAt(band);
    // Example: removing a band at 150–250 moves a band whose top is 250 up to 150.
    return isFooter(gone) ? out : shifted(out, bottomOf(gone), -gone.height);
}

ReportPage BandEditing::resized(const ReportPage& page, int band, int height) {
    const auto [low, high] = heightRange(page, band);
    // Callers may pass any height, zero or negative included; the clamp keeps the result inside
    // heightRange().
    const int h = std::clamp(height, low, high);
    const ReportBand& old = page.bands.at(band);
    if (h == old.height)
        return page;
    if (!isFooter(old)) {
        // Only what lay at or below the old lower edge moves; the band's own top and its new
        // height are then written back.
        ReportPage out = shifted(page, bottomOf(old), h - old.height);
        out.bands[band].top = old.top;
        out.bands[band].height = h;
        return out;
    }
    // The footer grows downwards while there is paper, then rises so it stays on the page.
    const int top = std::min(old.top, printableHeight(page) - h);
    ReportPage out = page;
    // The objects are found in the footer's old stripe, on the unchanged page.
    for (int i : objectsOf(page, band))
        out.objects[i].top += top - old.top;
    out.bands[band].top = top;
    out.bands[band].height = h;
    return out;
}

std::pair<int, int> BandEditing::heightRange(const ReportPage& page, int band) {
    const ReportBand& b = page.bands.at(band);
    // Example: a band at 100–200 with an object reaching 180 needs 80. With 50 of room the range
    // is 80 to 150. `low` never exceeds the current height, so a band its objects already overrun
    // cannot be pushed taller by the clamp.
    int needed = MinimumHeight;
    for (int i : objectsOf(page, band))
        needed = std::max(needed, reachOf(page.objects.at(i)) - b.top);
    const int low = std::min(b.height, needed);
    // For a footer, the room is the gap between the stack's bottom and the footer, assuming the
    // footer sits at the printable bottom. A page already overfull gives negative room, which is
    // clamped to 0.
    const int room = isFooter(b) ? printableHeight(page) - stackBottom(page) - b.height
                                 : stackLimit(page) - lowestMoving(page, bottomOf(b));
    return {low, b.height + std::max(0, room)};
}

// Footers are stacked in order of their tops so the last one ends exactly at the printable bottom.
// Footers of 50 and 80 on a 2770 page land at 2640 and 2690.
ReportPage BandEditing::footersAtBottom(const ReportPage& page) {
    QList<int> footers;
    int height = 0;
    for (int i = 0; i < page.bands.size(); ++i)
        if (isFooter(page.bands.at(i))) {
            footers.append(i);
            height += page.bands.at(i).height;
        }
    std::stable_sort(footers.begin(), footers.end(),
                     [&](int a, int b) { return page.bands.at(a).top < page.bands.at(b).top; });
    ReportPage out = page;
    int top = printableHeight(page) - height;
    for (int band : footers) {
        const int dy = top - page.bands.at(band).top;
        // Objects are taken from the footer's stripe on the original page and move by the same dy
        // as their band.
        for (int i : objectsOf(page, band))
            out.objects[i].top += dy;
        out.bands[band].top = top;
        top += page.bands.at(band).height;
    }
    return out;
}

QString BandEditing::dataSetNamedIn(const ReportPage& page) {
    // Group 1 takes the name after "count(", "sum(" or "pagesum(", up to a dot or closing
    // parenthesis. Group 2 takes a name directly followed by a dot. Names may contain no brackets,
    // parentheses or dots, and the function words match in any case.
    static const QRegularExpression named(
        QStringLiteral(R"(\[\s*(?:(?:count|sum|pagesum)\s*\(\s*([^\[\]().]+?)\s*[.)]|)"
                       R"(([^\[\]().]+?)\s*\.))"),
        QRegularExpression::CaseInsensitiveOption);
    // Texts are tried in object order, and only the first match in each text counts.
    for (const ReportObject& o : page.objects) {
        const QRegularExpressionMatch m = named.match(o.text());
        if (m.hasMatch())
            return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).trimmed();
    }
    return QString();
}
