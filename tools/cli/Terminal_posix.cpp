// POSIX side of Terminal.h: isatty, the window size of the terminal, and
// signals handed to the event loop through a self-pipe.

#include "Terminal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace kavorn::cli {

namespace {

int s_pipe[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one byte into the pipe.
    const int saved = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

void handle(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

bool standardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int terminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

struct StopRequests::Impl {
    std::unique_ptr<QSocketNotifier> notifier;
};

StopRequests::StopRequests(QObject* parent) : QObject(parent), m_d(std::make_unique<Impl>())
{
    if (s_pipe[0] < 0 && ::pipe(s_pipe) == 0) {
        for (const int fd : s_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (s_pipe[0] >= 0) {
        m_d->notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        connect(m_d->notifier.get(), &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
            }
            deliver();
        });
        // SA_RESETHAND: the second Ctrl-C finds the default action again.
        // No SA_RESTART: a blocking read of the terminal returns at once.
        handle(SIGINT, onSignal, SA_RESETHAND);
        handle(SIGTERM, onSignal, SA_RESETHAND);
        // A dropped ssh session in the field: stop as cleanly as on Ctrl-C.
        handle(SIGHUP, onSignal, SA_RESETHAND);
    }
    handle(SIGPIPE, SIG_IGN, 0);
}

StopRequests::~StopRequests()
{
    handle(SIGINT, SIG_DFL, 0);
    handle(SIGTERM, SIG_DFL, 0);
    handle(SIGHUP, SIG_DFL, 0);
}

}  // namespace kavorn::cli
