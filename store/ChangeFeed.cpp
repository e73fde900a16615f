#include "ChangeFeed.h"

#include "ServerLink.h"
#include "SqlDialect.h"

#include <QSqlQuery>
#include <libpq-fe.h>

namespace {

// How often the local file's change counter is read: a statement that touches no page.
constexpr int FileCheckMs = 1000;
// Changes closer together than this are passed on together (one transaction sends several).
constexpr int BatchMs = 50;

} // namespace

ChangeFeed::ChangeFeed(const QSqlDatabase& db, QObject* parent)
    : QObject(parent), db_(db),
      server_(SqlDialect::forDatabase(db).engine() == SqlDialect::Engine::PostgreSQL) {
    fileTimer_.setInterval(FileCheckMs);
    connect(&fileTimer_, &QTimer::timeout, this, &ChangeFeed::checkFile);
    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(BatchMs);
    connect(&batchTimer_, &QTimer::timeout, this,
            [this] { emit changed(std::exchange(pending_, {})); });
}

ChangeFeed::~ChangeFeed() {
    if (driver_)
        driver_->unsubscribeFromNotification(SqlDialect::changeChannel());
}

bool ChangeFeed::start() {
    if (!db_.isOpen())
        return false;
    if (!server_) {
        fileVersion_ = fileVersion();
        fileTimer_.start();
        return fileVersion_ >= 0;
    }
    QSqlDriver* driver = db_.driver();
    if (!driver->subscribeToNotification(SqlDialect::changeChannel()))
        return false;
    driver_ = driver;
    connect(driver, &QSqlDriver::notification, this, &ChangeFeed::onNotification);
    return true;
}

qint64 ChangeFeed::link() const {
    if (!server_)
        return fileTimer_.isActive() ? 1 : 0;
    if (!driver_ || ServerLink::isBroken(db_))
        return 0;
    // A new link is a new server process.
    return PQbackendPID(ServerLink::handle(db_));
}

void ChangeFeed::onNotification(const QString& name, QSqlDriver::NotificationSource source,
                                const QVariant& payload) {
    if (name != SqlDialect::changeChannel() || source == QSqlDriver::SelfSource)
        return;
    if (const auto change = StoreChange::fromPayload(payload.toString()))
        note(*change);
}

// The counter moves with every commit of another connection to the file, never with ours.
void ChangeFeed::checkFile() {
    const qint64 now = fileVersion();
    if (now < 0 || now == fileVersion_)
        return;
    fileVersion_ = now;
    note({});
}

qint64 ChangeFeed::fileVersion() const {
    QSqlQuery query(db_);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void ChangeFeed::note(const StoreChange& change) {
    pending_.append(change);
    if (!batchTimer_.isActive())
        batchTimer_.start();
}
