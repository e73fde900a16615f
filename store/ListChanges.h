#pragma once

#include "StoreChange.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>

// What changed in the rows a list shows, told by reading the list again: rows whose key came or
// went, and rows read both times whose values differ. Nothing when the list shows the same.
class ListChanges {
public:
    struct Rows {
        QVector<qint64> keys;                    // in list order, as far as read
        QHash<qint64, QVector<QVariant>> values; // of the rows whose values were read
        bool complete = true;                    // every key of the list was read
    };

    // When either reading stopped short, only the keys both reached are compared.
    static QList<StoreChange> between(const QString& table, const Rows& before, const Rows& after);
};
