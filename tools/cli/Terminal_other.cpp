// Terminal.h where POSIX is missing (Windows): the standard C library's
// signal(), polled by a timer, and the C runtime's _isatty.

#include "Terminal.h"

#include <QTimer>

#include <csignal>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#endif

namespace kavorn::cli {

namespace {

// The type the C standard allows a signal handler to write; the timer reads it later.
volatile std::sig_atomic_t s_signalled = 0;

// Only sets the flag, as Qt cannot be called from here. Restoring the default action lets a second
// Ctrl-C end the program.
void onSignal(int signalNumber)
{
    s_signalled = 1;
    std::signal(signalNumber, SIG_DFL);
}

bool isTerminal([[maybe_unused]] std::FILE* stream)
{
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return false;
#endif
}

}  // namespace

bool standardInputIsTerminal()
{
    return isTerminal(stdin);
}

bool standardErrorIsTerminal()
{
    return isTerminal(stderr);
}

int terminalColumns()
{
    return 80;
}

struct StopRequests::Impl {
    QTimer poll;
};

StopRequests::StopRequests(QObject* parent) : QObject(parent), m_d(std::make_unique<Impl>())
{
    // Cleared before the handlers are installed, so a request left from an earlier object is not
    // delivered again.
    s_signalled = 0;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    m_d->poll.setInterval(100);
    // The flag stays set, so deliver is called at every tick and ignores the repeats.
    connect(&m_d->poll, &QTimer::timeout, this, [this] {
        if (s_signalled)
            deliver();
    });
    m_d->poll.start();
}

StopRequests::~StopRequests()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

}  // namespace kavorn::cli
