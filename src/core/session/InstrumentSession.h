#pragma once
// InstrumentSession: the exchange with one instrument. It owns the serial
// link and everything that says what the next packet is: the session mode,
// the framing and the command, always set together by one call per exchange
// (read or write the configuration, start or stop readings, dump, erase,
// quit). It finds the instrument by probing the serial ports, keeps the last
// configuration reply, the accounting of a memory dump and the live log, and
// tells what happens through signals. It needs no window: the main window
// and the command line both drive the instrument through it.

#include "core/base/Result.h"
#include "core/dump/MemoryDump.h"
#include "core/link/Port.h"
#include "core/protocol/AcquisitionPacket.h"
#include "core/protocol/ConfigurationCommand.h"
#include "core/protocol/ConfigurationReply.h"
#include "core/protocol/SessionTypes.h"
#include "core/session/ReplyDispatch.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace kavorn {

class LiveLog;
class SerialLink;

class InstrumentSession : public QObject {
    Q_OBJECT
public:
    enum class Connection {
        Disconnected,  // nothing asked yet, the user disconnected, or the port vanished
        Searching,     // probing the ports one per tick
        Connected,     // an instrument answered
        GivenUp,       // every port was probed MaxProbePasses times without answer
    };
    Q_ENUM(Connection)

    // Passes over the candidate ports before the search gives up.
    static constexpr int MaxProbePasses = 20;
    // Passes during which a port sends a memory dump instead of answering
    // do not count, for up to this long: what a whole memory takes on the
    // line (an instrument left sending a dump answers only after it).
    static constexpr int BusyWaitLimitMs = 240000;
    static constexpr int ProbeIntervalMs = 500;
    // The status is read again this long after an erase.
    static constexpr int EraseRereadMs = 3000;
    // Buffered log lines reach the disk at least this often.
    static constexpr int LogFlushIntervalMs = 1000;
    // During acquisition, readings are handed over by the link in groups
    // this long (two at the instrument's pace): the thread that takes them
    // wakes half as often, and a reading is still shown well within a tenth
    // of a second.
    static constexpr int ReadingHoldMs = 20;

    // Talks through the system's serial ports, or through `ports` (tests pass
    // an in-memory line).
    explicit InstrumentSession(std::shared_ptr<PortFactory> ports = nullptr, QObject* parent = nullptr);
    ~InstrumentSession() override;

    SessionMode mode() const { return m_mode; }
    Connection connection() const { return m_connection; }
    bool isPortOpen() const;
    // The port probed or connected last.
    QString portName() const;

    // --- Finding the instrument -------------------------------------------
    // The ports to probe, comma-separated (the system's, then
    // KAVORN_EXTRA_PORTS); replaceable in tests. The port on which an
    // instrument last answered (kept in the settings) is probed first.
    std::function<QString()> portNames;
    // Lists the ports that open, then probes one every ProbeIntervalMs.
    void startSearch();
    // One probing tick: closes the previous candidate, opens the next and, if
    // its CTS line is on, sends the greeting.
    void probeNext();
    // Says goodbye ("$Q") and closes the port; stops any search.
    void disconnectInstrument();
    QStringList candidates() const { return m_candidates; }
    int probePasses() const { return m_probePasses; }
    // The last port of this search that answered the greeting with a
    // configuration reply that cannot be read, and why; empty when none did.
    QString unreadablePort() const { return m_unreadablePort; }
    QString unreadableReason() const { return m_unreadableReason; }
    // The port that, at its last probe of this search, sent memory dump
    // data instead of answering; empty when none did.
    QString busyPort() const { return m_busyPort; }

    // --- Exchanges --------------------------------------------------------
    // "$C?": the reply arrives as configurationReceived or configurationRefused.
    void readConfiguration();
    // Checks the texts and sends the configuration command. Fails with a
    // French sentence saying why when nothing was sent.
    Result<> writeConfiguration(const MeasurementWindowTexts& window,
                                const QString& memoryField = QString::fromLatin1(DefaultMemoryField));
    // One press of the red button for the chosen acquisition kind: "$A", or
    // "$Z" to start a stream and "$A" to stop it. False when no kind is chosen.
    bool pressRedButton(bool commandedSelected, bool continuousSelected);
    // Takes the next packets for dump packets, before a dump is started
    // (they are dropped until then).
    void awaitDump();
    // "$T": receives the memory of the record count of the last reply read
    // since the connection into `target` (see MemoryDump). Nothing is sent
    // and the result says why when no such reply was read or the file cannot
    // be created.
    Result<> startDump(const QString& target = QString());
    // Gives up the rest of a dump; what arrived is kept.
    void abandonDump();
    // Asks `confirm`, sends "$E" when it agrees, and in every case reads the
    // status again EraseRereadMs later.
    void eraseMemory(const std::function<bool()>& confirm);
    // Why erasing now would lose measurements, as a French sentence: the
    // record count the instrument reports is not held by a complete dump of
    // this connection that reached a file. Empty when nothing would be lost.
    QString eraseWarning() const;

    // --- What the instrument said -----------------------------------------
    const std::optional<ConfigurationReply>& lastConfiguration() const { return m_lastReply; }
    // A reply has been decoded since the search that found this instrument
    // (the last reply may otherwise be another instrument's).
    bool configurationReadSinceConnection() const { return m_replyThisConnection; }
    qint32 instrumentNumber() const { return m_lastReply ? m_lastReply->instrumentNumber : 0; }
    qint32 recordCount() const { return m_lastReply ? m_lastReply->memoryRecordCount : 0; }
    qint32 remainingRecordingSeconds() const;
    // Readings left out since the connection because their time stamp
    // cannot be a time of day (stray bytes on the line misframed them).
    qint64 rejectedReadings() const { return m_rejectedReadings; }

    // --- Memory dump ------------------------------------------------------
    // The dump in `memoryDump()` was started during this connection.
    bool dumpThisConnection() const { return m_dumpThisConnection; }
    const MemoryDump& memoryDump() const { return *m_dump; }
    MemoryDump& memoryDump() { return *m_dump; }
    // Milliseconds of a monotonic clock, the dump's too; replaceable in tests.
    std::function<qint64()> clock;

    // --- Live log ---------------------------------------------------------
    // Opens the log (readings are appended to it as they arrive). On failure
    // the log is closed.
    Result<> openLiveLog(const QString& path);
    Result<> closeLiveLog();
    bool isLiveLogOpen() const;
    // The open log's file; empty when none is open.
    QString liveLogFileName() const;

signals:
    void connectionChanged(InstrumentSession::Connection connection);
    // The port list of a search pass: every name, and how many opened.
    void portsListed(const QStringList& names, int candidateCount);
    // The candidate `index` (1-based) is being probed.
    void probing(int index);
    // A port answered the greeting; its configuration is asked for.
    void instrumentFound();
    // The port that greeted gave a configuration reply that cannot be read:
    // it is not the instrument. It is closed and the search goes on.
    void candidateRejected(const QString& port, const QString& reason);
    // The port probed sends the data of a memory dump (one already under way,
    // such as that of a program stopped in its middle) instead of answering:
    // the search waits for the end of it, BusyWaitLimitMs at most.
    void candidateBusy(const QString& port);
    void searchGivenUp();
    // A packet arrived where a configuration reply was awaited.
    void configurationReceived(const ConfigurationReply& reply);
    void configurationRefused(const QString& reason);
    void readingReceived(const AcquisitionReading& reading);
    // A reading whose time stamp is past the end of the day: neither shown
    // nor logged, only counted (rejectedReadings()).
    void readingRejected(const AcquisitionReading& reading);
    // The live log stopped after a failed write; the message says why.
    void liveLogFailed(const QString& message);
    // A failure the user must hear of, as a French sentence.
    void errorReported(const QString& message);
    // The port of the connection vanished: the link is closed and the session
    // is disconnected (a candidate that vanishes during the search is skipped
    // without this signal).
    void portLost();

private:
    void setMode(SessionMode mode);
    void setConnection(Connection connection);
    void reportLinkError(const QString& message);
    void exchange(SessionMode mode, const Framing& framing, const QByteArray& command);
    void listCandidates();
    void rejectCandidate(const QString& reason);
    // After a probe without answer: notes a port sending dump data.
    void checkBusy(bool busy);
    bool sendsDumpData() const;
    void handlePortLost();
    void handlePacket(const QByteArray& packet);
    void handleGreeting(const QByteArray& packet);
    void handleConfiguration(const QByteArray& packet);
    void handleReading(const QByteArray& packet);
    void dumpProgressed();
    void flushLiveLog();

    std::unique_ptr<SerialLink> m_link;
    SessionMode m_mode = SessionMode::Idle;
    Connection m_connection = Connection::Disconnected;
    ReplyHandlers m_routes;

    QTimer* m_probeTimer;      // "Timer_Connexion"
    QStringList m_candidates;  // ports that opened at the last listing
    int m_probeIndex = 0;      // 1-based index of the candidate the next tick probes
    int m_probePasses = 0;
    bool m_probeSent = false;   // the candidate open now was sent the greeting
    bool m_confirming = false;  // greeted; its first configuration reply decides
    QString m_unreadablePort;
    QString m_unreadableReason;
    QString m_busyPort;
    bool m_busyThisPass = false;
    std::optional<qint64> m_busySinceMs;  // first busy probe of this search

    std::optional<ConfigurationReply> m_lastReply;
    bool m_replyThisConnection = false;

    MemoryDump* m_dump;
    quint32 m_dumpNumber = 0;
    bool m_dumpThisConnection = false;
    QTimer* m_eraseTimer;  // "Timer_Memoire"

    qint64 m_rejectedReadings = 0;

    std::unique_ptr<LiveLog> m_liveLog;
    QTimer m_logFlushTimer;
};

}  // namespace kavorn
