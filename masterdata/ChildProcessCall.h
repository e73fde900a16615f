#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// Runs a piece of work in a child process (fork) and hands its result back through a pipe.
// For libraries that may corrupt memory on damaged input: whatever the work does to its memory
// stays in the child. The work must not write to files or the database; the child leaves with
// _exit, so no destructor, atexit handler or buffered output of this process runs twice.
class ChildProcessCall {
public:
    // The bytes the work returned, or nothing when the child could not be started, threw, was
    // killed by a signal or wrote its result short.
    static std::optional<QByteArray> run(const std::function<QByteArray()>& work);
};
