#pragma once

#include <QSqlDatabase>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <mutex>

class ServerCancel;

// Breaks off the statements running on a connection from any thread: a search the user has
// typed past, a check nobody waits for any more. A broken-off statement fails with an error,
// and isInterrupted() tells that failure from a real one. An interrupt that comes before the
// statement starts still stops it.
//
// On a file the engine checks the interrupt as it works; on a server a cancel request goes to
// the server (see ServerCancel). A server connection attached inside a transaction is not
// broken off, since that would end the whole transaction: its statements run to their end.
class StatementInterrupt {
public:
    StatementInterrupt();
    ~StatementInterrupt();
    StatementInterrupt(const StatementInterrupt&) = delete;
    StatementInterrupt& operator=(const StatementInterrupt&) = delete;

    // On the connection's thread, while it is open.
    void attach(const QSqlDatabase& db);
    // Before the connection closes: later interrupts reach no connection.
    void release();

    // Any thread.
    void interrupt();
    // Interrupts the statements still running `milliseconds` from now.
    void interruptAfter(int milliseconds);
    bool isInterrupted() const { return interrupted_; }
    // On the connection's thread, before the next piece of work.
    void reset();

    // On the connection's thread once a statement has ended (done, failed or broken off), before
    // one that must not be broken off (the end of a transaction): on a server no cancel request
    // given so far is on its way when this returns. isInterrupted() keeps its answer.
    void settle();

private:
    static int stopWhenInterrupted(void* self);

    std::mutex mutex_;
    void* handle_ = nullptr; // the file engine's connection handle; null when it has none
    std::unique_ptr<ServerCancel> server_;
    std::atomic<bool> interrupted_{false};
    std::atomic<qint64> deadline_{0}; // steady-clock nanoseconds; 0: none
};
