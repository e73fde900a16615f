/*
 * Stops a running statement on either engine. On SQLite, a progress handler checks interrupted_
 * and deadline_ every ProgressSteps steps. On a server, a ServerCancel sends cancel requests.
 * interrupt() and interruptAfter() may come from any thread. attach(), release(), settle() and
 * reset() belong to the connection's thread, and mutex_ guards handle_ and server_.
 */
#include "StatementInterrupt.h"

#include "ServerCancel.h"
#include "SqliteHandle.h"

#include <chrono>
#include <sqlite3.h>

namespace {

// Often enough to stop within a millisecond, rarely enough to cost nothing measurable.
constexpr int ProgressSteps = 1000;

qint64 steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Both clocks are steady_clock, so a deadline read here lines up with ServerCancel's clock.
ServerCancel::Clock::time_point steadyTime(qint64 nanoseconds) {
    return ServerCancel::Clock::time_point(
        std::chrono::duration_cast<ServerCancel::Clock::duration>(
            std::chrono::nanoseconds(nanoseconds)));
}

} // namespace

StatementInterrupt::StatementInterrupt() = default;

StatementInterrupt::~StatementInterrupt() = default;

// A nonzero return makes SQLite abort the statement; a deadline of 0 means none.
int StatementInterrupt::stopWhenInterrupted(void* self) {
    auto* interrupt = static_cast<StatementInterrupt*>(self);
    const qint64 deadline = interrupt->deadline_;
    if (deadline != 0 && steadyNanoseconds() > deadline)
        interrupt->interrupted_ = true;
    return interrupt->interrupted_ ? 1 : 0;
}

void StatementInterrupt::interruptAfter(int milliseconds) {
    // For example, 200 ms gives now plus 200,000,000 ns.
    const qint64 deadline = steadyNanoseconds() + qint64(milliseconds) * 1'000'000;
    deadline_ = deadline;
    const std::lock_guard lock(mutex_);
    if (server_)
        server_->breakOffAt(steadyTime(deadline));
}

void StatementInterrupt::attach(const QSqlDatabase& db) {
    sqlite3* handle = SqliteHandle::of(db);
    if (handle)
        sqlite3_progress_handler(handle, ProgressSteps, &StatementInterrupt::stopWhenInterrupted,
                                 this);
    // Shares interrupted_, so a server deadline that passes sets the same flag the SQLite handler
    // sets.
    std::unique_ptr<ServerCancel> server = ServerCancel::forConnection(db, interrupted_);
    const std::lock_guard lock(mutex_);
    handle_ = handle;
    server_ = std::move(server);
    // An interrupt or deadline that came before attach carries over to the new ServerCancel.
    if (server_ && interrupted_)
        server_->breakOff();
    else if (server_ && deadline_ != 0)
        server_->breakOffAt(steadyTime(deadline_));
}

void StatementInterrupt::release() {
    const std::lock_guard lock(mutex_);
    if (handle_)
        sqlite3_progress_handler(static_cast<sqlite3*>(handle_), 0, nullptr, nullptr);
    handle_ = nullptr;
    server_.reset();
}

void StatementInterrupt::interrupt() {
    interrupted_ = true;
    const std::lock_guard lock(mutex_);
    if (handle_)
        sqlite3_interrupt(static_cast<sqlite3*>(handle_));
    if (server_)
        server_->breakOff();
}

void StatementInterrupt::settle() {
    // Only this thread changes server_ (attach, release): it stays while the request on its
    // way is waited for, and interrupts from other threads are not held up meanwhile.
    ServerCancel* server = nullptr;
    {
        const std::lock_guard lock(mutex_);
        server = server_.get();
    }
    if (server)
        server->settle();
}

void StatementInterrupt::reset() {
    // Settling first keeps a request still on its way from hitting the next statement.
    settle();
    interrupted_ = false;
    deadline_ = 0;
}
