#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// One committed change as the desks sharing a store tell each other: the table, the key of the
// row (null when several rows changed) and what became of the row. An empty table says only
// that something changed: the local file tells no more.
struct StoreChange {
    enum class Kind { Added, Changed, Removed };

    QString table;
    QVariant key;
    Kind kind = Kind::Changed;

    // The text sent to the other desks, and back; nullopt for a text not made by payload().
    QString payload() const;
    static std::optional<StoreChange> fromPayload(const QString& payload);
    // Tells the other desks on a server once the transaction in progress commits (at once
    // outside one); nothing is told when it rolls back, nor on the local file.
    void announce(const QSqlDatabase& db) const;
    // Whether rows of `name` may have changed.
    bool concerns(const QString& name) const;
};
