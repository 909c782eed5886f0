#pragma once
// What kavorn-cli needs from the terminal and the operating system, kept in
// one place: whether standard input and standard error are terminals, the
// terminal's width, and Ctrl-C or a request to end (SIGINT, SIGTERM, SIGHUP) turned
// into a Qt signal, so that every command stops cleanly: the stop command
// sent, files closed, the port released.
//
// Terminal_posix.cpp implements it with isatty, ioctl and a self-pipe watched
// by a QSocketNotifier; Terminal_other.cpp with the standard C library alone
// (CMake picks one); Terminal.cpp holds what both share.

#include <QObject>

#include <memory>

namespace kavorn::cli {

bool standardInputIsTerminal();
bool standardErrorIsTerminal();
// Columns of the terminal behind standard error; 80 when unknown.
int terminalColumns();

// Catches Ctrl-C and requests to end while it lives (one object at a time).
// The first request emits stopRequested; a second one ends the program at
// once, for a user who does not want to wait for the clean stop. Writing to
// a closed pipe gives a write error instead of ending the program.
class StopRequests : public QObject {
    Q_OBJECT
public:
    explicit StopRequests(QObject* parent = nullptr);
    ~StopRequests() override;

    bool requested() const { return m_requested; }

signals:
    void stopRequested();

private:
    void deliver();

    struct Impl;
    std::unique_ptr<Impl> m_d;
    bool m_requested = false;
};

}  // namespace kavorn::cli
