#pragma once

#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

struct pg_cancel;

// Breaks off the statement a PostgreSQL connection is running, from any thread, with the
// server's cancel request (a short connection of its own, so the busy one is never touched).
// The requests go out from one thread that serves every connection: the caller never waits on
// the network, a deadline needs no caller awake, and a timed read starts no thread. The server
// drops a request that comes before the statement has reached it, so the requests repeat until
// the connection's thread settles.
class ServerCancel {
public:
    using Clock = std::chrono::steady_clock;

    // On the connection's thread. Null unless `db` is an open server connection outside a
    // transaction: a broken-off statement would end the transaction around it as well.
    // `brokenOff` is set when a deadline passes.
    static std::unique_ptr<ServerCancel> forConnection(const QSqlDatabase& db,
                                                       std::atomic<bool>& brokenOff);
    ~ServerCancel();
    ServerCancel(const ServerCancel&) = delete;
    ServerCancel& operator=(const ServerCancel&) = delete;

    // Any thread: the running statement now, and any the connection starts until settle().
    void breakOff();
    // Any thread: breakOff() at `when`, unless settle() comes first.
    void breakOffAt(Clock::time_point when);
    // On the connection's thread once its statement has ended: when this returns, no request
    // is on its way any more, so the statements that follow run undisturbed.
    void settle();

    // Requests sent so far by this program: each costs the server a process of its own.
    static int requestsSent();

private:
    class Sender;
    ServerCancel(pg_cancel* cancel, std::atomic<bool>& brokenOff);

    pg_cancel* const cancel_;
    std::atomic<bool>& brokenOff_;
    // Guarded by the sender's lock.
    bool breaking_ = false;
    bool sending_ = false;
    Clock::time_point nextRequest_;
    std::optional<Clock::time_point> deadline_;
};
