#include "ObjectSnap.h"

#include <cstdlib>
#include <optional>

namespace {

// The start, middle and end of a box along one axis.
QList<int> stops(int start, int extent) {
    return {start, start + extent / 2, start + extent};
}

// The smallest shift that puts one of `own` on one of `theirs`, and where that is.
std::optional<std::pair<int, int>> nearest(const QList<int>& own, const QList<QList<int>>& theirs,
                                           int tolerance) {
    std::optional<std::pair<int, int>> best;
    for (const QList<int>& other : theirs)
        for (int target : other)
            for (int mine : own) {
                const int shift = target - mine;
                if (std::abs(shift) <= tolerance &&
                    (!best || std::abs(shift) < std::abs(best->first)))
                    best = std::make_pair(shift, target);
            }
    return best;
}

} // namespace

ObjectSnap ObjectSnap::find(const QRect& moving, const QList<QRect>& others, int tolerance) {
    QList<QList<int>> across;
    QList<QList<int>> down;
    for (const QRect& r : others) {
        across.append(stops(r.x(), r.width()));
        down.append(stops(r.y(), r.height()));
    }
    ObjectSnap snap;
    if (const auto x = nearest(stops(moving.x(), moving.width()), across, tolerance)) {
        snap.correction.setX(x->first);
        snap.verticals.append(x->second);
    }
    if (const auto y = nearest(stops(moving.y(), moving.height()), down, tolerance)) {
        snap.correction.setY(y->first);
        snap.horizontals.append(y->second);
    }
    return snap;
}
