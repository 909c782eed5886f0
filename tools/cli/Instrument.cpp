/*
 * Turns the session's signals into blocking calls that end with an exit code. The slots connected
 * in the constructor record what happened in flags and counters, then queue a poke. waitUntil()
 * runs a local event loop, and a poke tests the caller's condition against those fields and leaves
 * the loop once it holds. connect() chains two such waits, one for a greeting and one for a
 * configuration, and has to succeed before status() is read. The later status waits compare a
 * counter with its earlier value, so an old reply is not taken for a new one.
 */
#include "Instrument.h"

#include "Console.h"
#include "ExitCodes.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace kavorn::cli {

namespace {

// Only for display: on Windows "//./COM12" is shown as "\\.\COM12", elsewhere the name stays as it
// is. The session keeps the unconverted name.
QString shownPort(const QString& port)
{
    return QDir::toNativeSeparators(port);
}

}  // namespace

Instrument::Instrument(const QString& port, int givenPortPasses) : m_givenPort(port), m_givenPortPasses(givenPortPasses)
{
    // Replacing the session's source of names is what limits the search to one port; with an empty
    // port the session keeps its own source.
    if (!port.isEmpty())
        m_session.portNames = [port] { return port; };

    // Every event of the session wakes a wait, once the session's own
    // handling of it is over.
    const auto wake = [this] { wakeLater(); };
    QObject::connect(&m_session, &InstrumentSession::instrumentFound, this, [this, wake] {
        m_found = true;
        wake();
    });
    QObject::connect(&m_session, &InstrumentSession::searchGivenUp, this, [this, wake] {
        m_givenUp = true;
        wake();
    });
    // Replies and refusals are counted rather than flagged, so a wait can tell a new one from
    // those that came before it.
    QObject::connect(&m_session, &InstrumentSession::configurationReceived, this, [this, wake] {
        ++m_replies;
        wake();
    });
    QObject::connect(&m_session, &InstrumentSession::configurationRefused, this, [this, wake](const QString& why) {
        ++m_refusals;
        m_refusal = why;
        wake();
    });
    watchCandidates();
    // Nothing here resets m_portLost: once it is set, a wait whose condition does not already hold
    // ends at once with PortLost.
    QObject::connect(&m_session, &InstrumentSession::portLost, this, [this, wake] {
        m_portLost = true;
        wake();
    });
    // m_quiet is read when the error comes, so setQuiet() works after construction too. An error
    // wakes no wait, because by itself it settles none.
    QObject::connect(&m_session, &InstrumentSession::errorReported, this, [this](const QString& message) {
        if (!m_quiet)
            printError(message);
    });
    QObject::connect(&m_session, &InstrumentSession::portsListed, this,
                     [this](const QStringList& names, int) { m_listedPorts = names; });
    // connect() watches probePasses(), which no slot here records, so it needs a wake at each
    // probe to notice that the passes are used up.
    QObject::connect(&m_session, &InstrumentSession::probing, this, wake);
    const MemoryDump* dump = &m_session.memoryDump();
    QObject::connect(dump, &MemoryDump::progressed, this, wake);
    QObject::connect(dump, &MemoryDump::stalled, this, wake);
    QObject::connect(dump, &MemoryDump::written, this, wake);
    QObject::connect(&m_session, &InstrumentSession::readingReceived, this, wake);
    QObject::connect(&m_stops, &StopRequests::stopRequested, this, wake);
}

// A port that greets but is not the instrument, or is busy with a dump:
// the search goes on, and the user hears it once per port.
void Instrument::watchCandidates()
{
    QObject::connect(&m_session, &InstrumentSession::candidateRejected, this,
                     [this](const QString& port, const QString& why) {
                         // The search goes on: wait for the next greeting.
                         m_found = false;
                         // The count lets the second wait in connect() end and return to the
                         // search; clearing m_found alone would leave it waiting for its time
                         // limit.
                         ++m_rejections;
                         tellOnce(port, QStringLiteral("unreadable"),
                                  QStringLiteral("le port « %1 » répond au salut, mais sa réponse de configuration ne "
                                                 "se lit pas (%2) ; la recherche continue.")
                                      .arg(shownPort(port), why));
                         wakeLater();
                     });
    QObject::connect(&m_session, &InstrumentSession::candidateBusy, this, [this](const QString& port) {
        m_found = false;  // a greeting cut out of dump data is none
        ++m_busyReports;
        tellOnce(port, QStringLiteral("busy"),
                 QStringLiteral("le port « %1 » reçoit les données d'un transfert de la mémoire déjà en cours (celui "
                                "d'une commande interrompue ?) : le photomètre ne répondra qu'à sa fin, qui est "
                                "attendue (jusqu'à %2 min ; Ctrl-C pour abandonner).")
                     .arg(shownPort(port))
                     .arg(InstrumentSession::BusyWaitLimitMs / 60000));
        wakeLater();
    });
}

// The queued call runs from the event loop after the emitting code has returned, so a condition
// never sees the session halfway through a change. Several queued pokes do no harm: one that finds
// no wait running does nothing.
void Instrument::wakeLater()
{
    QMetaObject::invokeMethod(this, &Instrument::poke, Qt::QueuedConnection);
}

Instrument::~Instrument()
{
    // connect() can return early with the port still open, after a stop for example; this call is
    // what then releases it.
    release();
}

void Instrument::release()
{
    m_session.disconnectInstrument();
}

int Instrument::connect()
{
    m_session.startSearch();
    // With a given port, an empty candidate list right after the start means that it did not open,
    // so there is nothing to wait for. Without one, the search goes on until the session gives up.
    if (!m_givenPort.isEmpty() && m_session.candidates().isEmpty()) {
        m_session.disconnectInstrument();
        if (!m_quiet)
            printError(QStringLiteral("le port « %1 » ne s'ouvre pas : il n'existe pas, ou un autre programme "
                                      "l'utilise déjà.")
                           .arg(shownPort(m_givenPort)));
        return NoInstrument;
    }
    // The first candidate is probed at once rather than one interval later.
    m_session.probeNext();

    const bool givenPort = !m_givenPort.isEmpty();
    for (;;) {
        // No time limit is passed: the wait relies on a greeting, the session giving up, the given
        // port's passes running out, or dump data when the caller does not want to wait for its
        // end.
        const WaitEnd end = waitUntil([this, givenPort] {
            return m_found || m_givenUp || (givenPort && m_session.probePasses() >= m_givenPortPasses)
                   || (!m_waitForDumpEnd && !m_session.busyPort().isEmpty());
        });
        if (end != WaitEnd::Done)
            return reportUnfinishedWait(end, QStringLiteral("la recherche du photomètre"));
        if (!m_found) {
            // Read before the disconnection, which ends the search.
            const QString failure = searchFailure();
            // Separates the exit codes: a port that sent dump data or an unreadable reply gives
            // Refused (1), silence gives NoInstrument (3). Taken before the disconnection, like
            // the message.
            const bool answered = !m_session.busyPort().isEmpty() || !m_session.unreadablePort().isEmpty();
            m_session.disconnectInstrument();
            if (!m_quiet)
                printError(failure);
            return answered ? Refused : NoInstrument;
        }
        // The port that greeted is the instrument once its configuration reads;
        // otherwise the session has closed it and searches on.
        const int rejections = m_rejections;
        const int busyReports = m_busyReports;
        // The counts are compared with their values just before this wait, so an earlier candidate
        // does not end it: after one rejected port, only a second rejection counts.
        const WaitEnd reply = waitUntil(
            [this, rejections, busyReports] {
                return m_replies > 0 || m_rejections > rejections || m_busyReports > busyReports;
            },
            ReplyTimeoutMs);
        if (reply != WaitEnd::Done)
            return reportUnfinishedWait(reply, QStringLiteral("la lecture de la configuration"));
        // Without a reply the loop starts again. The slot that raised the other count has also
        // cleared m_found, so the next search wait does not end on the old greeting.
        if (m_replies > 0)
            return Done;
    }
}

void Instrument::tellOnce(const QString& port, const QString& what, const QString& message)
{
    // The kind is part of the key, so a port first "busy" and later "unreadable" is reported once
    // for each.
    const QString key = what + QLatin1Char(' ') + port;
    if (m_quiet || m_toldPorts.contains(key))
        return;
    m_toldPorts << key;
    printError(message);
}

// The order of the tests matters: a port that sent something is reported before any advice about
// cables, and the given port before the general search. Call it while the session still holds the
// state of the search.
QString Instrument::searchFailure() const
{
    // Something answered: the cable is not in question.
    if (!m_session.busyPort().isEmpty() && !m_waitForDumpEnd)
        return QStringLiteral(
                   "le port « %1 » reçoit les données d'un transfert de la mémoire en cours : le photomètre ne "
                   "répondra qu'à sa fin. Attendez-la, puis recommencez.")
            .arg(shownPort(m_session.busyPort()));
    if (!m_session.busyPort().isEmpty())
        return QStringLiteral(
                   "le port « %1 » envoie toujours les données d'un transfert de la mémoire, depuis plus de %2 min : "
                   "le photomètre n'a pas répondu. Éteignez-le et rallumez-le, puis recommencez.")
            .arg(shownPort(m_session.busyPort()))
            .arg(InstrumentSession::BusyWaitLimitMs / 60000);
    if (!m_session.unreadablePort().isEmpty())
        return QStringLiteral(
                   "un appareil répond sur le port « %1 », mais sa réponse de configuration ne se lit pas (%2) : "
                   "ce n'est pas un photomètre KAVORN, ou il répond mal. Éteignez-le et rallumez-le, puis "
                   "recommencez.")
            .arg(shownPort(m_session.unreadablePort()), m_session.unreadableReason());
    if (!m_givenPort.isEmpty())
        return QStringLiteral(
                   "aucun photomètre ne répond sur le port « %1 » (%2 essais). Vérifiez le câble et "
                   "que le photomètre est allumé.")
            .arg(shownPort(m_givenPort))
            .arg(m_givenPortPasses);
    QStringList shown;
    for (const QString& name : m_listedPorts)
        shown << shownPort(name);
    // Listed ports without a candidate mean that none opened; an empty list means there was none
    // to try. The names come from the last portsListed signal.
    if (m_session.candidates().isEmpty()) {
        return shown.isEmpty() ? QStringLiteral(
                   "aucun photomètre trouvé : cet ordinateur n'a aucun port série. Branchez le "
                   "photomètre, ou donnez son port avec --port.")
                               : QStringLiteral(
                                     "aucun photomètre trouvé : aucun des ports série (%1) ne s'ouvre. Un autre "
                                     "programme les utilise-t-il ?")
                                     .arg(shown.join(QStringLiteral(", ")));
    }
    return QStringLiteral(
               "aucun photomètre n'a répondu : les ports %1 ont été essayés %2 fois. Vérifiez le "
               "câble et que le photomètre est allumé, ou donnez son port avec --port.")
        .arg(shown.join(QStringLiteral(", ")))
        .arg(InstrumentSession::MaxProbePasses);
}

int Instrument::readStatus()
{
    // Read before the request, so that even a reply handled during the call counts as new.
    const int before = m_replies;
    m_session.readConfiguration();
    return waitForConfiguration(before, ReplyTimeoutMs);
}

int Instrument::awaitNextStatus(int timeoutMs)
{
    // Replies that came before this call do not count: with m_replies at 2, the wait ends when it
    // reaches 3.
    return waitForConfiguration(m_replies, timeoutMs);
}

int Instrument::waitForConfiguration(int repliesBefore, int timeoutMs)
{
    const int refusalsBefore = m_refusals;
    const WaitEnd end = waitUntil([&] { return m_replies > repliesBefore || m_refusals > refusalsBefore; }, timeoutMs);
    if (end != WaitEnd::Done)
        return reportUnfinishedWait(end, QStringLiteral("la lecture de la configuration"));
    // If both counters moved before the check ran, the reply wins and the refusal is not reported.
    if (m_replies > repliesBefore)
        return Done;
    printError(QStringLiteral("la réponse du photomètre ne se lit pas : %1").arg(m_refusal));
    return Refused;
}

Instrument::WaitEnd Instrument::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // The condition comes first, so a result that arrived together with a stop or a lost port is
    // still reported as Done.
    const auto settled = [&]() -> std::optional<WaitEnd> {
        if (done())
            return WaitEnd::Done;
        if (stopRequested())
            return WaitEnd::Stopped;
        if (m_portLost)
            return WaitEnd::PortLost;
        return std::nullopt;
    };
    // Tested before the loop starts: if the condition already holds, there may be no further event
    // to wake it.
    if (const auto end = settled())
        return *end;

    QEventLoop loop;
    QTimer limit;
    if (timeoutMs >= 0) {
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(int(WaitEnd::TimedOut)); });
        limit.start(timeoutMs);
    }
    // There is room for one running wait: a waitUntil() started inside another would clear these
    // two members and leave the outer one without wakes.
    m_loop = &loop;
    m_check = [&loop, settled] {
        if (const auto end = settled()) {
            loop.exit(int(*end));
            return true;
        }
        return false;
    };
    const auto end = WaitEnd(loop.exec());
    // Both are cleared before returning, because m_check refers to the local loop and to the
    // caller's condition, and a poke may still be queued.
    m_loop = nullptr;
    m_check = nullptr;
    return end;
}

// m_loop stays null here, so pokes do not shorten the delay. A port lost meanwhile is recorded and
// ends the next wait.
void Instrument::settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Instrument::poke()
{
    if (m_loop && m_check)
        m_check();
}

// The messages agree with a feminine singular noun ("est interrompue"), so `what` has to be one,
// such as "la recherche du photomètre". Done passes through without a message.
int reportUnfinishedWait(Instrument::WaitEnd end, const QString& what)
{
    switch (end) {
        case Instrument::WaitEnd::Stopped:
            printError(QStringLiteral("arrêt demandé : %1 est interrompue.").arg(what));
            return Refused;
        case Instrument::WaitEnd::PortLost:
            // The session has said which port went.
            return Refused;
        case Instrument::WaitEnd::TimedOut:
            printError(QStringLiteral("%1 n'a pas abouti : le photomètre ne répond plus.").arg(what));
            return Refused;
        case Instrument::WaitEnd::Done:
            break;
    }
    return Done;
}

}  // namespace kavorn::cli
