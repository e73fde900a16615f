#include "StatementInterrupt.h"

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

} // namespace

int StatementInterrupt::stopWhenInterrupted(void* self) {
    auto* interrupt = static_cast<StatementInterrupt*>(self);
    const qint64 deadline = interrupt->deadline_;
    if (deadline != 0 && steadyNanoseconds() > deadline)
        interrupt->interrupted_ = true;
    return interrupt->interrupted_ ? 1 : 0;
}

void StatementInterrupt::interruptAfter(int milliseconds) {
    deadline_ = steadyNanoseconds() + qint64(milliseconds) * 1'000'000;
}

void StatementInterrupt::attach(const QSqlDatabase& db) {
    sqlite3* handle = SqliteHandle::of(db);
    if (handle)
        sqlite3_progress_handler(handle, ProgressSteps, &StatementInterrupt::stopWhenInterrupted,
                                 this);
    const std::lock_guard lock(mutex_);
    handle_ = handle;
}

void StatementInterrupt::release() {
    const std::lock_guard lock(mutex_);
    if (handle_)
        sqlite3_progress_handler(static_cast<sqlite3*>(handle_), 0, nullptr, nullptr);
    handle_ = nullptr;
}

void StatementInterrupt::interrupt() {
    interrupted_ = true;
    const std::lock_guard lock(mutex_);
    if (handle_)
        sqlite3_interrupt(static_cast<sqlite3*>(handle_));
}
