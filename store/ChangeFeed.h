#pragma once

#include "StoreChange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTimer>

// What other desks and programs commit to the store a connection works on, as it happens. On a
// server each change comes as its writer announced it (this connection's own are left out); on
// the local file a cheap look at the file's change counter every second tells that another
// program wrote, though not what. Changes that come close together are passed on as one batch.
class ChangeFeed : public QObject {
    Q_OBJECT
public:
    explicit ChangeFeed(const QSqlDatabase& db, QObject* parent = nullptr);
    ~ChangeFeed() override;

    // Starts listening; false (with nothing started) when the connection cannot tell.
    bool start();
    // Names the link the changes are heard on: 0 while nothing is heard, and another value once
    // a broken link to a server is opened again (what was committed meanwhile went unheard). Lists
    // read while it had one value have missed nothing as long as it keeps it.
    qint64 link() const;

signals:
    void changed(const QList<StoreChange>& changes);

private:
    void onNotification(const QString& name, QSqlDriver::NotificationSource source,
                        const QVariant& payload);
    void checkFile();
    qint64 fileVersion() const;
    void note(const StoreChange& change);

    QSqlDatabase db_;
    QPointer<QSqlDriver> driver_;
    bool server_ = false;
    qint64 fileVersion_ = -1;
    QTimer fileTimer_;
    QTimer batchTimer_;
    QList<StoreChange> pending_;
};
