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

void OnSignal(int signalNumber)
{
    // Only async-signal-safe calls here: one byte into the pipe.
    const int saved = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

void Handle(int signalNumber, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

bool StandardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int TerminalColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

struct StopRequests::Impl {
    std::unique_ptr<QSocketNotifier> notifier;
};

StopRequests::StopRequests(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    if (s_pipe[0] < 0 && ::pipe(s_pipe) == 0) {
        for (const int fd : s_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (s_pipe[0] >= 0) {
        d->notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
        connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (::read(s_pipe[0], bytes, sizeof bytes) > 0) {
            }
            deliver();
        });
        // SA_RESETHAND: the second Ctrl-C finds the default action again.
        // No SA_RESTART: a blocking read of the terminal returns at once.
        Handle(SIGINT, OnSignal, SA_RESETHAND);
        Handle(SIGTERM, OnSignal, SA_RESETHAND);
        // A dropped ssh session in the field: stop as cleanly as on Ctrl-C.
        Handle(SIGHUP, OnSignal, SA_RESETHAND);
    }
    Handle(SIGPIPE, SIG_IGN, 0);
}

StopRequests::~StopRequests()
{
    Handle(SIGINT, SIG_DFL, 0);
    Handle(SIGTERM, SIG_DFL, 0);
    Handle(SIGHUP, SIG_DFL, 0);
}

void StopRequests::deliver()
{
    if (m_requested)
        return;
    m_requested = true;
    emit stopRequested();
}

}  // namespace kavorn::cli
