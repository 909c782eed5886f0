#include "core/session/InstrumentSession.h"

#include "core/base/ObjectNames.h"
#include "core/base/TestPace.h"
#include "core/dump/TransferTexts.h"
#include "core/files/LiveLog.h"
#include "core/link/PortList.h"
#include "core/link/SerialLink.h"
#include "core/protocol/Commands.h"
#include "core/protocol/Greeting.h"

#include <QElapsedTimer>
#include <QSettings>

#include <new>

namespace kavorn {

namespace {

// Where the port of the last instrument found is kept between runs.
const QString LastPortKey = QStringLiteral("connexion/dernierPort");

}  // namespace

InstrumentSession::InstrumentSession(std::shared_ptr<PortFactory> ports, QObject* parent)
    : QObject(parent),
      portNames(&serialPortNames),
      m_link(std::make_unique<SerialLink>(std::move(ports))),
      m_liveLog(std::make_unique<LiveLog>())
{
    // The line to the instrument: 460800 baud, 8 data bits, no parity, one
    // stop bit, no flow control; greeting and replies framed by "#" and "%".
    m_link->setObjectName(names::SerialLink);
    m_link->setSettings(PortSettings{});
    m_link->setFraming(textReplyFraming());
    connect(m_link.get(), &SerialLink::packetReceived, this, &InstrumentSession::handlePacket);
    connect(m_link.get(), &SerialLink::errorReported, this, &InstrumentSession::reportLinkError);
    connect(m_link.get(), &SerialLink::portLost, this, &InstrumentSession::handlePortLost);

    m_routes.greeting = [this](const QByteArray& p) { handleGreeting(p); };
    m_routes.configuration = [this](const QByteArray& p) { handleConfiguration(p); };
    m_routes.acquisition = [this](const QByteArray& p) { handleReading(p); };
    // Packets in the text or reading framings while a dump is awaited are no
    // part of it: the dump takes the whole stream once its framing is set.
    m_routes.dump = [](const QByteArray&) {};

    m_probeTimer = new QTimer(this);
    m_probeTimer->setObjectName(names::ProbeTimer);
    m_probeTimer->setInterval(int(paced(ProbeIntervalMs)));
    connect(m_probeTimer, &QTimer::timeout, this, &InstrumentSession::probeNext);

    m_eraseTimer = new QTimer(this);
    m_eraseTimer->setObjectName(names::EraseTimer);
    m_eraseTimer->setInterval(EraseRereadMs);
    m_eraseTimer->setSingleShot(true);
    connect(m_eraseTimer, &QTimer::timeout, this, &InstrumentSession::readConfiguration);

    m_dump = new MemoryDump(MemoryImageCapacity, this);
    m_dump->clock = [this] { return clock(); };
    connect(m_dump, &MemoryDump::progressed, this, &InstrumentSession::dumpProgressed);
    m_logFlushTimer.setInterval(LogFlushIntervalMs);
    connect(&m_logFlushTimer, &QTimer::timeout, this, &InstrumentSession::flushLiveLog);

    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    clock = [elapsed] { return elapsed->elapsed(); };
}

InstrumentSession::~InstrumentSession() = default;

bool InstrumentSession::isPortOpen() const
{
    return m_link->isOpen();
}

QString InstrumentSession::portName() const
{
    return m_link->device();
}

qint32 InstrumentSession::remainingRecordingSeconds() const
{
    return m_lastReply ? remainingRecordingSecondsFor(m_lastReply->memoryRecordCount) : 0;
}

void InstrumentSession::setConnection(Connection connection)
{
    if (m_connection == connection)
        return;
    m_connection = connection;
    emit connectionChanged(connection);
}

void InstrumentSession::reportLinkError(const QString& message)
{
    // A candidate that fails during its turn is simply not the instrument:
    // the search goes on to the next port without troubling the user.
    if (m_connection == Connection::Searching) {
        qInfo("kavorn: port skipped during the search: %s", qPrintable(message));
        return;
    }
    emit errorReported(message);
}

void InstrumentSession::setMode(SessionMode mode)
{
    m_mode = mode;
    const bool readings = mode == SessionMode::CommandedAcquisition || mode == SessionMode::ContinuousAcquisition;
    m_link->setDeliveryHoldMs(readings ? ReadingHoldMs : 0);
}

void InstrumentSession::exchange(SessionMode mode, const Framing& framing, const QByteArray& command)
{
    setMode(mode);
    m_link->setFraming(framing);
    m_link->send(command);
}

// --- Finding the instrument ------------------------------------------------

void InstrumentSession::startSearch()
{
    m_replyThisConnection = false;
    m_probeSent = false;
    m_confirming = false;
    m_dumpThisConnection = false;
    m_rejectedReadings = 0;
    m_unreadablePort.clear();
    m_unreadableReason.clear();
    m_busyPort.clear();
    m_busyThisPass = false;
    m_busySinceMs.reset();
    listCandidates();
    m_probeIndex = 1;
    m_probePasses = 0;
    m_link->setFraming(textReplyFraming());
    setMode(SessionMode::Connecting);
    setConnection(Connection::Searching);
    m_probeTimer->start();
}

void InstrumentSession::listCandidates()
{
    const QStringList names =
        portsInProbeOrder(listSerialPorts(portNames()), QSettings().value(LastPortKey).toString());
    m_candidates.clear();
    m_probeIndex = 0;
    for (const QString& name : names) {
        // Full names: cutting them would open another port (COM1000 as COM100).
        if (name.isEmpty())
            continue;
        // Held by another program or gone: not a candidate this pass.
        m_link->setDevice(name);
        if (!m_link->open())
            continue;
        m_link->close();
        m_candidates.append(name);
    }
    emit portsListed(names, int(m_candidates.size()));
}

void InstrumentSession::probeNext()
{
    if (m_probeIndex > 1) {
        // Looked at before closing: the bytes the candidate sent since its greeting.
        const bool busy = m_probeSent && sendsDumpData();
        m_link->close();
        // Closing hands over packets already received: if the greeting was
        // among them (it stops the probing), this candidate is the instrument.
        // Open it again and ask for the configuration, whose first request
        // went to a closing port.
        if (!m_probeTimer->isActive()) {
            if (m_link->open()) {
                m_link->send(cmd::ConfigurationRequest);
            } else {
                emit errorReported(
                    QStringLiteral("Le photomètre a répondu sur le port série « %1 », mais ce port ne s'ouvre plus : "
                                   "la liaison avec le photomètre est fermée. Vérifiez le câble puis reconnectez "
                                   "le photomètre.")
                        .arg(m_link->device()));
            }
            return;
        }
        if (m_probeSent)
            checkBusy(busy);
    }
    m_probeSent = false;
    emit probing(m_probeIndex);
    if (m_probeIndex <= m_candidates.size()) {
        m_link->setDevice(m_candidates.at(m_probeIndex - 1));
        // A candidate that cannot be opened is not probed; the next tick tries
        // the next one.
        if (m_link->open() && m_link->ctsAsserted()) {
            // Only an answer to this probe counts: whatever the port sent
            // before is not a greeting.
            m_link->discardReceived();
            m_link->send(cmd::Greeting);
            m_probeSent = true;
        }
    } else {
        m_probeTimer->stop();
        listCandidates();
        const bool waitingForDumpEnd = m_busyThisPass && m_busySinceMs && clock() - *m_busySinceMs < BusyWaitLimitMs;
        m_busyThisPass = false;
        if (!waitingForDumpEnd)
            ++m_probePasses;
        if (m_probePasses < MaxProbePasses) {
            m_probeTimer->start();
        } else {
            setConnection(Connection::GivenUp);
            emit searchGivenUp();
        }
    }
    ++m_probeIndex;
}

bool InstrumentSession::sendsDumpData() const
{
    return looksLikeDumpStream(m_link->recentBytes());
}

void InstrumentSession::checkBusy(bool busy)
{
    const QString port = m_link->device();
    if (!busy) {
        if (m_busyPort == port)
            m_busyPort.clear();
        return;
    }
    m_busyPort = port;
    m_busyThisPass = true;
    if (!m_busySinceMs)
        m_busySinceMs = clock();
    emit candidateBusy(port);
}

void InstrumentSession::disconnectInstrument()
{
    if (m_link->isOpen()) {
        m_link->send(cmd::Quit);
        m_link->close();
    }
    m_probeTimer->stop();
    m_replyThisConnection = false;
    m_probeSent = false;
    m_confirming = false;
    m_dumpThisConnection = false;
    setConnection(Connection::Disconnected);
}

void InstrumentSession::handlePortLost()
{
    // A candidate that goes during its turn is simply not the instrument.
    if (m_connection == Connection::Searching)
        return;
    // Otherwise the port is gone: that is a disconnection. A dump in progress
    // can get no further packet; what it received is kept for saving.
    m_probeTimer->stop();
    m_replyThisConnection = false;
    m_probeSent = false;
    m_confirming = false;
    setConnection(Connection::Disconnected);
    m_dump->lineLost();
    emit portLost();
}

void InstrumentSession::rejectCandidate(const QString& reason)
{
    // A port that greets but cannot give a configuration is some other
    // device: close it and go on probing from the next candidate. Unless
    // the "greeting" and the "reply" were cut out of a dump under way: the
    // instrument answers once that dump is over.
    const bool busy = sendsDumpData();
    m_confirming = false;
    m_probeSent = false;
    const QString port = m_link->device();
    if (!busy) {
        m_unreadablePort = port;
        m_unreadableReason = reason;
    }
    m_link->close();
    m_link->setFraming(textReplyFraming());
    setMode(SessionMode::Connecting);
    setConnection(Connection::Searching);
    if (busy)
        checkBusy(true);
    else
        emit candidateRejected(port, reason);
    m_probeTimer->start();
}

// --- Exchanges ---------------------------------------------------------------

void InstrumentSession::readConfiguration()
{
    exchange(SessionMode::Configuration, textReplyFraming(), cmd::ConfigurationRequest);
}

Result<> InstrumentSession::writeConfiguration(const MeasurementWindowTexts& window, const QString& memoryField)
{
    m_link->setFraming(textReplyFraming());
    const QString problem = checkConfigurationTexts(memoryField, window);
    if (!problem.isEmpty())
        return failure(problem);
    if (!m_link->isOpen())
        return failure(QStringLiteral("Le photomètre n'est pas connecté."));
    m_link->send(configurationCommand(instrumentNumber(), memoryField, window));
    return {};
}

bool InstrumentSession::pressRedButton(bool commandedSelected, bool continuousSelected)
{
    const std::optional<RedButtonStep> step = redButtonPress(commandedSelected, continuousSelected, m_mode);
    if (!step)
        return false;
    exchange(step->mode, step->linkFraming, step->command);
    return true;
}

void InstrumentSession::awaitDump()
{
    setMode(SessionMode::MemoryTransfer);
}

Result<> InstrumentSession::startDump(const QString& target)
{
    // The record count sets how many packets complete the dump: a count of
    // another instrument, or of none, would end it early or never.
    if (!m_replyThisConnection)
        return failure(
            QStringLiteral("La configuration du photomètre n'a pas encore été lue depuis la connexion : le "
                           "nombre d'enregistrements à transférer n'est pas connu. Lisez la configuration "
                           "(bouton de lecture) puis recommencez."));
    // A count above the memory's capacity would plan a dump the memory cannot
    // hold (9999999 records: 50,000 packets) and wait for packets that never come.
    if (m_lastReply->recordCountProblem == RecordCountProblem::AboveCapacity)
        return failure(QStringLiteral("Rien n'a été transféré : %1 Un transfert de %2 paquets, quand la mémoire "
                                      "entière en tient %3, ne serait jamais complet. Relisez la configuration ; si le "
                                      "nombre reste le même, le photomètre est à faire vérifier.")
                           .arg(recordCountProblemText(*m_lastReply))
                           .arg(DumpPlan{recordCount()}.packets())
                           .arg(DumpPlan{RecordCapacity}.packets()));
    if (Result<> started = m_dump->start(recordCount(), target); !started)
        return started;
    m_dumpThisConnection = true;
    // The dump frames the whole stream itself, with the packet lengths the
    // count announces: a stop marker inside the records does not cut a packet.
    exchange(SessionMode::MemoryTransfer, dumpStreamFraming(++m_dumpNumber), cmd::TransferMemory);
    return {};
}

void InstrumentSession::abandonDump()
{
    m_dump->abandon();
    // Late dump bytes are no longer awaited; another exchange started
    // meanwhile keeps its mode.
    if (m_mode == SessionMode::MemoryTransfer)
        setMode(SessionMode::Idle);
}

void InstrumentSession::dumpProgressed()
{
    if (!m_dump->isReceiving() && m_mode == SessionMode::MemoryTransfer)
        setMode(SessionMode::Idle);
}

void InstrumentSession::eraseMemory(const std::function<bool()>& confirm)
{
    m_link->setFraming(textReplyFraming());
    if (confirm())
        m_link->send(cmd::EraseMemory);
    m_eraseTimer->start();
}

QString InstrumentSession::eraseWarning() const
{
    const std::optional<qint32> reported = m_replyThisConnection ? std::optional<qint32>(recordCount()) : std::nullopt;
    std::optional<qint32> saved;
    QString problem;
    if (m_dumpThisConnection) {
        const DumpOutcome outcome = m_dump->outcome();
        if (outcome.kind == DumpOutcome::Kind::Written && outcome.lateBytes == 0)
            saved = m_dump->records();
        problem = outcome.problems().join(QStringLiteral(" ; "));
    }
    return eraseWarningText(saved, problem, reported);
}

// --- Packets -----------------------------------------------------------------

void InstrumentSession::handlePacket(const QByteArray& packet)
{
    // The dump's framing hands the whole stream over: it goes to the dump
    // whatever the mode, so bytes sent beyond those announced are seen too.
    // Chunks read before the framing was set are no part of it.
    if (m_link->framing().wholeStream) {
        if (m_link->packetCutWithCurrentFraming())
            m_dump->receive(packet);
        return;
    }
    try {
        dispatchReply(m_mode, packet, m_routes);
    } catch (const std::bad_alloc&) {
        // Memory can run out while a long recording grows: the reply is lost,
        // the session goes on. Any other exception is a fault of the program
        // and is not dressed up as a message. Told on a later turn of the
        // event loop, never inside the delivery.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorReported(
                    QStringLiteral("La mémoire de l'ordinateur a manqué pendant le traitement d'une "
                                   "réponse du photomètre : cette réponse est perdue. Fermez d'autres "
                                   "programmes ou fenêtres si cela se reproduit."));
            },
            Qt::QueuedConnection);
    }
}

void InstrumentSession::handleGreeting(const QByteArray& packet)
{
    if (!m_probeSent || !isGreeting(packet))
        return;
    // A "#...%" cut out of dump data is no greeting: the instrument answers
    // once its dump is over (the probe's turn ends and says it is busy).
    if (sendsDumpData())
        return;
    m_probeTimer->stop();
    m_confirming = true;
    setConnection(Connection::Connected);
    emit instrumentFound();
    exchange(SessionMode::Configuration, textReplyFraming(), cmd::ConfigurationRequest);
}

void InstrumentSession::handleConfiguration(const QByteArray& packet)
{
    // Every field is read before any is used, so that a garbled reply is not
    // half applied; the next packet is then again taken for a reply.
    const Result<ConfigurationReply> decoded = decodeConfigurationReply(packet);
    if (!decoded) {
        if (m_confirming)
            rejectCandidate(decoded.reason());
        else
            emit configurationRefused(decoded.reason());
        return;
    }
    if (m_confirming) {
        m_confirming = false;
        QSettings().setValue(LastPortKey, m_link->device());
    }
    m_lastReply = decoded.value();
    m_replyThisConnection = true;
    setMode(SessionMode::Idle);
    emit configurationReceived(*m_lastReply);
}

void InstrumentSession::handleReading(const QByteArray& packet)
{
    const std::optional<AcquisitionReading> reading = decodeAcquisitionPacket(packet);
    if (!reading)
        return;
    if (reading->timeStamp >= quint32(StampsPerDay)) {
        ++m_rejectedReadings;
        emit readingRejected(*reading);
        return;
    }
    emit readingReceived(*reading);
    if (m_liveLog->isOpen()) {
        if (const Result<> appended = m_liveLog->append(*reading); !appended) {
            m_logFlushTimer.stop();
            emit liveLogFailed(appended.reason());
        }
    }
}

// --- Live log ------------------------------------------------------------------

Result<> InstrumentSession::openLiveLog(const QString& path)
{
    Result<> opened = m_liveLog->open(path);
    if (m_liveLog->isOpen())
        m_logFlushTimer.start();
    return opened;
}

bool InstrumentSession::isLiveLogOpen() const
{
    return m_liveLog->isOpen();
}

QString InstrumentSession::liveLogFileName() const
{
    return m_liveLog->isOpen() ? m_liveLog->fileName() : QString();
}

Result<> InstrumentSession::closeLiveLog()
{
    m_logFlushTimer.stop();
    return m_liveLog->close();
}

void InstrumentSession::flushLiveLog()
{
    if (const Result<> flushed = m_liveLog->flush(); !flushed) {
        m_logFlushTimer.stop();
        emit liveLogFailed(flushed.reason());
    }
}

}  // namespace kavorn
