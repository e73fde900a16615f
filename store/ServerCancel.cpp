/*
 * Lets any thread break off a PostgreSQL statement through one background thread that sends the
 * server's cancel requests for every registered connection. Each ServerCancel registers itself in
 * the sender's set when built and leaves it when destroyed. breakOff() marks it breaking, and
 * breakOffAt() sets a deadline that the thread turns into breaking once it passes. The thread
 * sends one request per pass outside the lock and repeats it every interval until settle() clears
 * the flags. The sender's mutex guards the set and each object's breaking_, sending_, nextRequest_
 * and deadline_.
 */
#include "ServerCancel.h"

#include "ServerLink.h"

#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// A request the server dropped, because the statement had not reached it yet, goes again this
// soon after.
constexpr auto RepeatInterval = std::chrono::milliseconds(50);

// Counts each PQcancel call, whether or not it succeeded; requestsSent() reads it.
std::atomic<int> sentRequests{0};

} // namespace

// The one thread that sends the requests of every connection, each when it is due.
class ServerCancel::Sender {
public:
    // A function-local static, so the thread starts on first use and is joined at program exit.
    static Sender& instance() {
        static Sender sender;
        return sender;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::set<ServerCancel*> cancels;

private:
    Sender() : thread_([this] { run(); }) {}
    // quit_ is set under the lock so the loop cannot miss it between its check and its wait.
    ~Sender() {
        {
            const std::lock_guard lock(mutex);
            quit_ = true;
        }
        changed.notify_all();
        thread_.join();
    }

    // Passes the deadlines that are due; the connection whose request is due now, if any, and
    // else the time something next falls due.
    ServerCancel* due(Clock::time_point now, Clock::time_point& wake) {
        ServerCancel* next = nullptr;
        for (ServerCancel* c : cancels) {
            // A passed deadline becomes an immediate request and also raises the caller's
            // brokenOff flag.
            if (c->deadline_ && *c->deadline_ <= now) {
                c->deadline_.reset();
                c->brokenOff_ = true;
                c->breaking_ = true;
                c->nextRequest_ = now;
            }
            // At most one connection is served per pass, the first due in the set's pointer order;
            // the rest fold their next time into `wake` and are served on later passes.
            if (c->breaking_ && c->nextRequest_ <= now && !next)
                next = c;
            else if (c->breaking_)
                wake = std::min(wake, c->nextRequest_);
            else if (c->deadline_)
                wake = std::min(wake, *c->deadline_);
        }
        return next;
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!quit_) {
            Clock::time_point wake = Clock::time_point::max();
            ServerCancel* c = due(Clock::now(), wake);
            if (c) {
                // sending_ stays true while cancel_ is in use without the lock, so settle() and
                // the destructor wait instead of freeing it.
                c->sending_ = true;
                lock.unlock();
                char reason[256];
                // A request that fails (the server busy accepting) is as good as a dropped one:
                // the next goes after the interval.
                PQcancel(c->cancel_, reason, sizeof reason);
                ++sentRequests;
                lock.lock();
                c->sending_ = false;
                // Timed from when the call returned: a request that went at t and returned at t+5
                // ms is repeated at t+55 ms if the connection is still breaking.
                c->nextRequest_ = Clock::now() + RepeatInterval;
                // Wakes settle() or a destructor waiting for sending_ to clear.
                changed.notify_all();
            } else if (wake == Clock::time_point::max()) {
                changed.wait(lock);
            } else {
                changed.wait_until(lock, wake);
            }
        }
    }

    bool quit_ = false;
    std::thread thread_;
};

std::unique_ptr<ServerCancel> ServerCancel::forConnection(const QSqlDatabase& db,
                                                          std::atomic<bool>& brokenOff) {
    PGconn* connection = ServerLink::handle(db);
    // Outside an idle transaction state no cancel object is made, so nothing can break off a
    // statement inside a transaction.
    if (!connection || PQtransactionStatus(connection) != PQTRANS_IDLE)
        return nullptr;
    PGcancel* cancel = PQgetCancel(connection);
    if (!cancel)
        return nullptr;
    return std::unique_ptr<ServerCancel>(new ServerCancel(cancel, brokenOff));
}

ServerCancel::ServerCancel(pg_cancel* cancel, std::atomic<bool>& brokenOff)
    : cancel_(cancel), brokenOff_(brokenOff) {
    Sender& sender = Sender::instance();
    const std::lock_guard lock(sender.mutex);
    sender.cancels.insert(this);
}

ServerCancel::~ServerCancel() {
    Sender& sender = Sender::instance();
    {
        std::unique_lock lock(sender.mutex);
        // The object is erased before PQfreeCancel, so the thread never reaches a freed cancel
        // object.
        sender.changed.wait(lock, [this] { return !sending_; });
        sender.cancels.erase(this);
    }
    PQfreeCancel(cancel_);
}

void ServerCancel::breakOff() {
    Sender& sender = Sender::instance();
    {
        const std::lock_guard lock(sender.mutex);
        breaking_ = true;
        // Due at once: the next pass of the thread sends it.
        nextRequest_ = Clock::now();
    }
    sender.changed.notify_all();
}

void ServerCancel::breakOffAt(Clock::time_point when) {
    Sender& sender = Sender::instance();
    {
        const std::lock_guard lock(sender.mutex);
        // Replaces any earlier deadline; breaking_ stays unset until the thread sees it pass.
        deadline_ = when;
    }
    sender.changed.notify_all();
}

int ServerCancel::requestsSent() {
    return sentRequests;
}

void ServerCancel::settle() {
    Sender& sender = Sender::instance();
    std::unique_lock lock(sender.mutex);
    // Cleared before waiting, so the thread starts no new request; only one already under way is
    // waited for.
    breaking_ = false;
    deadline_.reset();
    sender.changed.wait(lock, [this] { return !sending_; });
}
