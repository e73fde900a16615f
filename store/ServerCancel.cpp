#include "ServerCancel.h"

#include "ServerLink.h"

#include <libpq-fe.h>

namespace {

// A request the server dropped, because the statement had not reached it yet, goes again this
// soon after.
constexpr auto RepeatInterval = std::chrono::milliseconds(50);

} // namespace

std::unique_ptr<ServerCancel> ServerCancel::forConnection(const QSqlDatabase& db,
                                                          std::atomic<bool>& brokenOff) {
    PGconn* connection = ServerLink::handle(db);
    if (!connection || PQtransactionStatus(connection) != PQTRANS_IDLE)
        return nullptr;
    PGcancel* cancel = PQgetCancel(connection);
    if (!cancel)
        return nullptr;
    return std::unique_ptr<ServerCancel>(new ServerCancel(cancel, brokenOff));
}

ServerCancel::ServerCancel(pg_cancel* cancel, std::atomic<bool>& brokenOff)
    : cancel_(cancel), brokenOff_(brokenOff), thread_([this] { run(); }) {}

ServerCancel::~ServerCancel() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
    PQfreeCancel(cancel_);
}

void ServerCancel::breakOff() {
    {
        const std::lock_guard lock(mutex_);
        breaking_ = true;
    }
    changed_.notify_all();
}

void ServerCancel::breakOffAt(Clock::time_point when) {
    {
        const std::lock_guard lock(mutex_);
        deadline_ = when;
    }
    changed_.notify_all();
}

void ServerCancel::settle() {
    std::unique_lock lock(mutex_);
    breaking_ = false;
    deadline_.reset();
    changed_.notify_all();
    changed_.wait(lock, [this] { return !sending_; });
}

void ServerCancel::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (breaking_) {
            sending_ = true;
            lock.unlock();
            char reason[256];
            // A request that fails (the server busy accepting) is as good as a dropped one: the
            // next goes after the interval.
            PQcancel(cancel_, reason, sizeof reason);
            lock.lock();
            sending_ = false;
            changed_.notify_all();
            changed_.wait_for(lock, RepeatInterval, [this] { return quit_ || !breaking_; });
        } else if (deadline_) {
            changed_.wait_until(lock, *deadline_);
            if (deadline_ && Clock::now() >= *deadline_) {
                deadline_.reset();
                brokenOff_ = true;
                breaking_ = true;
            }
        } else {
            changed_.wait(lock);
        }
    }
}
