#pragma once

#include "StoreChange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class RowSet;

// Keeps open lists showing what others commit: a list whose table changed is read again shortly
// after (RowSet::refresh keeps its current row and any edit pending on it). A list that cannot
// be read again now (a new row being typed into it, or held by its window) is read once it can.
// Lists are read in the order they were followed, so a master goes before its details.
class LiveLists : public QObject {
    Q_OBJECT
public:
    explicit LiveLists(QObject* parent = nullptr);

    // `hold` tells when the window needs the list left as it is for now.
    void follow(RowSet* list, std::function<bool()> hold = {});
    void apply(const QList<StoreChange>& changes);

signals:
    // What the lists showed differently once read again; nothing is told when they show the
    // same (a write elsewhere that touched none of their rows).
    void seen(const QList<StoreChange>& changes);

private:
    struct Followed {
        QPointer<RowSet> list;
        std::function<bool()> hold;
        bool stale = false;
    };
    void refreshStale();
    bool canRefresh(const Followed& followed) const;

    QList<Followed> lists_;
    QTimer timer_;
};
