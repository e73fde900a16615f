#pragma once

#include <QSqlDatabase>
#include <QtGlobal>
#include <atomic>
#include <mutex>

// Breaks off the statements running on a connection from any thread: a search the user has
// typed past, a check nobody waits for any more. A broken-off statement fails with an error,
// and isInterrupted() tells that failure from a real one. An interrupt that comes before the
// statement starts still stops it.
class StatementInterrupt {
public:
    StatementInterrupt() = default;
    StatementInterrupt(const StatementInterrupt&) = delete;
    StatementInterrupt& operator=(const StatementInterrupt&) = delete;

    // On the connection's own thread, while it is open.
    void attach(const QSqlDatabase& db);
    // Before the connection closes: later interrupts reach no connection.
    void release();

    // Any thread.
    void interrupt();
    // Interrupts the statements still running `milliseconds` from now.
    void interruptAfter(int milliseconds);
    bool isInterrupted() const { return interrupted_; }
    // On the connection's thread, before the next piece of work.
    void reset() {
        interrupted_ = false;
        deadline_ = 0;
    }

private:
    static int stopWhenInterrupted(void* self);

    std::mutex mutex_;
    void* handle_ = nullptr; // the engine's connection handle; null when it has none to offer
    std::atomic<bool> interrupted_{false};
    std::atomic<qint64> deadline_{0}; // steady-clock nanoseconds; 0: none
};
