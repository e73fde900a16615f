/*
 * Compares two readings of a list and returns the keys removed, then changed, then added. The runs
 * of equal keys at both ends are skipped, so key sets are built only for the middle where the
 * readings differ. Changed rows come from the values read both times.
 */
#include "ListChanges.h"

#include <QSet>
#include <algorithm>

namespace {

// The keys from `first` on, without the last `tail` of them.
QSet<qint64> middle(const QVector<qint64>& keys, qsizetype count, qsizetype first, qsizetype tail) {
    // Needs first <= count - tail; between() keeps head and tail from overlapping, so this holds.
    return QSet<qint64>(keys.begin() + first, keys.begin() + (count - tail));
}

} // namespace

QList<StoreChange> ListChanges::between(const QString& table, const Rows& before,
                                        const Rows& after) {
    // When either reading stopped short, both are cut to the shorter one: 10 keys before and 6
    // read after give nb = na = 6.
    const bool whole = before.complete && after.complete;
    const qsizetype shorter = std::min(before.keys.size(), after.keys.size());
    const qsizetype nb = whole ? before.keys.size() : shorter;
    const qsizetype na = whole ? after.keys.size() : shorter;
    // A change touches few rows: the keys alike at both ends need no sets.
    qsizetype head = 0;
    while (head < nb && head < na && before.keys[head] == after.keys[head])
        ++head;
    qsizetype tail = 0;
    // The bound on tail keeps it from reusing keys already matched by head: before [1,2,3] and
    // after [1,3] give head 1 and tail 1, so only 2 is removed.
    while (tail < nb - head && tail < na - head &&
           before.keys[nb - 1 - tail] == after.keys[na - 1 - tail])
        ++tail;
    const QSet<qint64> was = middle(before.keys, nb, head, tail);
    const QSet<qint64> is = middle(after.keys, na, head, tail);

    QList<StoreChange> changes;
    for (qsizetype i = head; i < nb - tail; ++i)
        if (!is.contains(before.keys[i]))
            changes.append({table, before.keys[i], StoreChange::Kind::Removed});
    QVector<qint64> changed;
    // This walks every value read before, not just the middle, so a row whose key stayed in place
    // but whose values differ is still reported.
    for (auto it = before.values.begin(); it != before.values.end(); ++it) {
        const auto now = after.values.constFind(it.key());
        if (now != after.values.constEnd() && *now != *it)
            changed.append(it.key());
    }
    // Hash order is unspecified, so changed keys are sorted to give the same order on every call.
    std::sort(changed.begin(), changed.end());
    for (const qint64 key : changed)
        changes.append({table, key, StoreChange::Kind::Changed});
    for (qsizetype i = head; i < na - tail; ++i)
        if (!was.contains(after.keys[i]))
            changes.append({table, after.keys[i], StoreChange::Kind::Added});
    return changes;
}
