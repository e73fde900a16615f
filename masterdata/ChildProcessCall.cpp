#include "ChildProcessCall.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Present in sanitizer builds only.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

// A failure in the child is the child's: crash handlers this process installed (a crash report,
// a fuzzer keeping its input) must not act in it.
void dropCrashHandlers() {
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, SIG_DFL);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(nullptr);
}

[[noreturn]] void sendAndLeave(int fd, const std::function<QByteArray()>& work) {
    QByteArray result;
    try {
        result = work();
    } catch (...) {
        _exit(2);
    }
    const char* data = result.constData();
    qsizetype left = result.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _exit(3);
        data += written;
        left -= written;
    }
    _exit(0);
}

QByteArray receiveAll(int fd) {
    QByteArray received;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return received;
        received.append(buffer, count);
    }
}

} // namespace

std::optional<QByteArray> ChildProcessCall::run(const std::function<QByteArray()>& work) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    std::fflush(nullptr); // what is buffered would otherwise be written by both processes
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dropCrashHandlers();
        sendAndLeave(fds[1], work);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return std::nullopt;
    }
    // Read before waiting: a result larger than the pipe holds would otherwise never end.
    const QByteArray received = receiveAll(fds[0]);
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return received;
}
