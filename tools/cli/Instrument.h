#pragma once
// The instrument as kavorn-cli's commands see it: an InstrumentSession that
// finds the instrument as the window does (or tries only the port given with
// --port), waits that run the event loop until something happens, a stop
// request (Ctrl-C), a lost port or a time limit, and the port released
// ("$Q", then closed) on every way out, so the window can connect right after.

#include "Terminal.h"

#include "core/protocol/ConfigurationReply.h"
#include "core/session/InstrumentSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QEventLoop;

namespace kavorn::cli {

class Instrument : public QObject {
    Q_OBJECT
public:
    enum class WaitEnd { Done, TimedOut, Stopped, PortLost };

    // Passes over a port given with --port before giving up on it: the user
    // named it, so a silent port is reported without the whole search.
    static constexpr int GivenPortPasses = 3;
    // Passes of a quick look at one port (each takes two probe intervals).
    static constexpr int QuickLookPasses = 1;
    // Longest wait for a configuration reply once the instrument answered.
    static constexpr int ReplyTimeoutMs = 5000;

    // `port`: the one port to try, `givenPortPasses` times; empty to probe
    // every port as the window does.
    explicit Instrument(const QString& port, int givenPortPasses = GivenPortPasses);
    ~Instrument() override;

    InstrumentSession& session() { return m_session; }
    // The last configuration reply; valid after a successful connect().
    const ConfigurationReply& status() const { return *m_session.lastConfiguration(); }
    QString portName() const { return m_session.portName(); }

    // Finds the instrument and reads its configuration. Returns Done, or the
    // exit code after saying why on standard error.
    int connect();
    // Asks for the configuration again and waits for it (Done or an exit code,
    // the reason said).
    int readStatus();
    // Waits for the next configuration reply without asking for it (the
    // session asks by itself after an erase).
    int awaitNextStatus(int timeoutMs);

    // Runs the event loop for `ms` whatever happens, so that what is on the
    // way arrives (readings after the stop command).
    void settle(int ms);
    // Keeps the search's failure and the session's errors to itself.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // A port that sends dump data instead of answering ends connect() at
    // once (Refused) rather than being waited for.
    void setWaitForDumpEnd(bool wait) { m_waitForDumpEnd = wait; }

    // Runs the event loop until `done` holds (checked after every event of
    // the session), `timeoutMs` passes (never when negative), a stop is
    // requested or the port is lost, in that order of precedence.
    WaitEnd waitUntil(const std::function<bool()>& done, int timeoutMs = -1);

    // Checks the running wait's condition again, for a change that comes
    // from outside the session (a timer of the command's own).
    void recheckWait() { poke(); }

    bool stopRequested() const { return m_stops.requested(); }
    bool portLost() const { return m_portLost; }

    // Says goodbye ("$Q") and closes the port; safe to call again.
    void release();

private:
    void poke();
    void wakeLater();
    void watchCandidates();
    int waitForConfiguration(int repliesBefore, int timeoutMs);
    QString searchFailure() const;
    // Says once per port what it does instead of answering.
    void tellOnce(const QString& port, const QString& what, const QString& message);

    StopRequests m_stops;
    InstrumentSession m_session;
    QString m_givenPort;
    int m_givenPortPasses;
    bool m_quiet = false;
    bool m_waitForDumpEnd = true;

    QEventLoop* m_loop = nullptr;
    std::function<bool()> m_check;  // ends the running wait when it is settled
    bool m_found = false;
    bool m_givenUp = false;
    bool m_portLost = false;
    int m_replies = 0;
    int m_refusals = 0;
    QString m_refusal;
    int m_rejections = 0;     // ports that greeted but were not the instrument
    QStringList m_toldPorts;  // ports already said to be unreadable or busy
    int m_busyReports = 0;    // probes answered by dump data
    QStringList m_listedPorts;
};

// The exit code of a wait that ended early, after saying why on standard error
// ("what" says what was awaited, as a French noun group).
int reportUnfinishedWait(Instrument::WaitEnd end, const QString& what);

}  // namespace kavorn::cli
