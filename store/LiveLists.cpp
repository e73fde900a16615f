#include "LiveLists.h"

#include "DbError.h"
#include "RowSet.h"

namespace {

// The first read follows the changes at once; a list that must wait is tried this often.
constexpr int RetryMs = 250;

} // namespace

LiveLists::LiveLists(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LiveLists::refreshStale);
}

void LiveLists::follow(RowSet* list, std::function<bool()> hold) {
    lists_.append({list, std::move(hold), false});
}

void LiveLists::apply(const QList<StoreChange>& changes) {
    bool any = false;
    for (Followed& followed : lists_) {
        if (!followed.list || !followed.list->isOpen())
            continue;
        const QString table = followed.list->writableTable();
        for (const StoreChange& change : changes)
            followed.stale |= table.isEmpty() || change.concerns(table);
        any |= followed.stale;
    }
    if (any && !timer_.isActive())
        timer_.start(0);
}

void LiveLists::refreshStale() {
    bool waiting = false;
    QList<StoreChange> changes;
    for (Followed& followed : lists_) {
        if (!followed.stale)
            continue;
        if (!followed.list || !followed.list->isOpen()) {
            followed.stale = false; // read afresh when it opens
            continue;
        }
        if (!canRefresh(followed)) {
            waiting = true;
            continue;
        }
        followed.stale = false;
        try {
            changes += followed.list->refresh();
        } catch (const DbError& e) {
            // The list stays as it was; the next change or 刷新 reads it again.
            qWarning("%s", qPrintable(e.message()));
        }
    }
    if (waiting)
        timer_.start(RetryMs);
    if (!changes.isEmpty())
        emit seen(changes);
}

bool LiveLists::canRefresh(const Followed& followed) const {
    return followed.list->state() != RowSet::State::Insert && !(followed.hold && followed.hold());
}
