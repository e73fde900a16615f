#pragma once

#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct pg_cancel;

// Breaks off the statement a PostgreSQL connection is running, from any thread, with the
// server's cancel request (a short connection of its own, so the busy one is never touched).
// The requests go out from a thread of this object's own: the caller never waits on the
// network, and a deadline needs no caller awake. The server drops a request that comes before
// the statement has reached it, so the requests repeat until the connection's thread settles.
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

private:
    ServerCancel(pg_cancel* cancel, std::atomic<bool>& brokenOff);
    void run();

    pg_cancel* const cancel_;
    std::atomic<bool>& brokenOff_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool breaking_ = false;
    bool sending_ = false;
    bool quit_ = false;
    std::optional<Clock::time_point> deadline_;
    std::thread thread_;
};
