// kavorn-cli stream [--seconds N] [--csv FILE]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "InputLines.h"
#include "Instrument.h"
#include "Progress.h"

#include "core/base/TestPace.h"
#include "core/files/LiveNotes.h"
#include "core/files/NotesFile.h"
#include "core/protocol/InstrumentCaption.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <memory>

namespace kavorn::cli {

namespace {

const char* const StreamDescription =
    "Acquisition continue, comme le mode « continu » de la fenêtre : le photomètre envoie 100\n"
    "mesures par seconde. Chaque mesure est écrite sur la sortie standard, une ligne\n"
    "« horodatage;lumière » (l'horodatage en centièmes de seconde), ou ajoutée au fichier donné\n"
    "par --csv au format du journal d'acquisition de la fenêtre (ligne d'en-tête « Date;Light »\n"
    "à chaque ouverture, lignes terminées par CR LF).\n"
    "\n"
    "L'acquisition s'arrête après --seconds secondes, ou sur Ctrl-C (ou un signal de fin) : la\n"
    "commande d'arrêt est envoyée, les mesures déjà parties sont encore écrites, puis le fichier\n"
    "est fermé et le port libéré.\n"
    "\n"
    "Elle s'arrête aussi, avec le code de sortie 1, quand la sortie standard ou le fichier ne\n"
    "peut plus être écrit, et quand aucune mesure n'arrive pendant 10 secondes (un message le\n"
    "signale dès 3 secondes). Les mesures dont l'horodatage ne peut pas être une heure du jour\n"
    "(octets parasites sur la ligne) ne sont pas écrites : leur nombre est donné à la fin.\n"
    "\n"
    "Avec --csv, chaque ligne tapée sur l'entrée standard (puis Entrée) devient une note à\n"
    "l'heure de la dernière mesure reçue, dans le fichier de notes du journal (FICHIER.notes.csv\n"
    "pour FICHIER.csv), que la fenêtre de visualisation lit et trace. Une note qui n'a pas pu\n"
    "être écrite est écrite avec la suivante ; à la fin, si elle ne l'est toujours pas, le code\n"
    "de sortie est 1.";

// Readings still on the way when the stop command leaves, and the one the
// instrument sends in answer to it, arrive within this time.
constexpr int LastReadingsMs = 300;
// No reading for this long: the user is told; for the longer one, the
// acquisition stops (an instrument that sends nothing will not start later).
constexpr int SilenceNoteMs = 3000;
constexpr int SilenceLimitMs = 10000;
constexpr int SilenceCheckMs = 250;

// What the command line asks for, checked.
struct StreamRequest {
    int limitMs = -1;  // no limit: until Ctrl-C
    QString logPath;   // empty: the readings go to standard output
};

// What came of the acquisition.
struct StreamRun {
    qint64 readings = 0;
    bool broken = false;  // the output went: standard output failed, or the log did
    bool silent = false;  // no reading for SilenceLimitMs
    Instrument::WaitEnd end = Instrument::WaitEnd::Done;
    qint64 elapsedMs = 0;
};

// Returns the exit code when the command ends here, after saying why.
std::optional<int> readRequest(const CommandParser& command, const QCommandLineOption& seconds,
                               const QCommandLineOption& csv, StreamRequest& request)
{
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));
    if (command.isSet(seconds)) {
        bool ok = false;
        const double value = command.value(seconds).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value <= 0 || value > 30.0 * 86400)
            return command.usageError(QStringLiteral("--seconds attend un nombre de secondes positif, pas « %1 »")
                                          .arg(command.value(seconds)));
        request.limitMs = int(std::lround(value * 1000));
    }
    request.logPath = command.value(csv);
    if (command.isSet(csv) && request.logPath.isEmpty())
        return command.usageError(QStringLiteral("--csv attend un nom de fichier"));
    return std::nullopt;
}

// Opens the log the readings are added to; false, said, when it cannot be.
bool logReadings(Instrument& instrument, const QString& logPath, StreamRun& run)
{
    InstrumentSession& session = instrument.session();
    const Result<> opened = session.openLiveLog(logPath);
    if (!session.isLiveLogOpen()) {
        printError(opened.reason() + QStringLiteral(" L'acquisition n'a pas commencé."));
        return false;
    }
    QObject::connect(&session, &InstrumentSession::liveLogFailed, &instrument, [&](const QString& message) {
        printError(message + QStringLiteral(" L'acquisition est arrêtée."));
        run.broken = true;
    });
    QObject::connect(&session, &InstrumentSession::readingReceived, &instrument, [&] { ++run.readings; });
    return true;
}

// Notes typed on standard input while the readings go to the log.
struct StreamNotes {
    LiveNotes notes;
    std::optional<qint32> lastStamp;  // of the last reading received
    QString logPath;
};

// Each line typed becomes a note at the last reading's time in the log's
// notes file; what fails is said, and the acquisition goes on.
std::unique_ptr<InputLines> takeNotes(Instrument& instrument, StreamNotes& notes)
{
    QObject::connect(&instrument.session(), &InstrumentSession::readingReceived, &instrument,
                     [&notes](const AcquisitionReading& reading) { notes.lastStamp = qint32(reading.timeStamp); });
    return std::make_unique<InputLines>(instrument, [&notes](const QString& text) {
        if (!notes.lastStamp) {
            printError(QStringLiteral("aucune mesure n'est encore arrivée : la note « %1 » n'a pas d'heure et n'est "
                                      "pas prise.")
                           .arg(text));
            return;
        }
        if (const Result<> added = notes.notes.add(notes.logPath, *notes.lastStamp, text); !added) {
            printError(added.reason());
            return;
        }
        printNote(
            QStringLiteral("Note « %1 » à %2 dans « %3 ».")
                .arg(text, noteTimeText(*notes.lastStamp), QDir::toNativeSeparators(notesPathFor(notes.logPath))));
    });
}

// The notes whose write failed, written again at the end; false, said, when
// they still cannot be.
bool notesWritten(StreamNotes& notes)
{
    if (const Result<> saved = notes.notes.saveAgain(); !saved) {
        printError(saved.reason());
        return false;
    }
    return true;
}

// Writes each reading on standard output: its time stamp and light value,
// separated by a semicolon.
void printReadings(Instrument& instrument, StreamRun& run)
{
    QObject::connect(&instrument.session(), &InstrumentSession::readingReceived, &instrument,
                     [&](const AcquisitionReading& reading) {
                         ++run.readings;
                         const QByteArray line = QByteArray::number(reading.timeStamp) + ';'
                                                 + QByteArray::number(reading.lightValue) + '\n';
                         if (run.broken || (writeOutput(line) && flushOutput()))
                             return;
                         run.broken = true;
                         printError(outputClosedByReader()
                                        ? QStringLiteral("la sortie standard a été fermée par le programme qui lisait "
                                                         "les mesures (%1). L'acquisition est arrêtée.")
                                              .arg(outputFailure())
                                        : QStringLiteral("l'écriture des mesures sur la sortie standard a échoué "
                                                         "(%1). L'acquisition est arrêtée.")
                                              .arg(outputFailure()));
                     });
}

// Watches for readings that do not come: says so after SilenceNoteMs, and
// after SilenceLimitMs ends the wait. Lives as long as the returned object.
std::unique_ptr<QObject> watchSilence(Instrument& instrument, StreamRun& run)
{
    auto scope = std::make_unique<QObject>();
    auto* timer = new QTimer(scope.get());
    auto sinceReading = std::make_shared<QElapsedTimer>();
    sinceReading->start();
    auto noted = std::make_shared<bool>(false);
    const QString caption = instrumentCaption(instrument.session().instrumentNumber());
    QObject::connect(&instrument.session(), &InstrumentSession::readingReceived, scope.get(), [=, &run] {
        sinceReading->restart();
        if (*noted)
            printNote(QStringLiteral("Les mesures arrivent de nouveau (%1 reçue(s)).").arg(run.readings));
        *noted = false;
    });
    QObject::connect(timer, &QTimer::timeout, scope.get(), [=, &instrument, &run] {
        const qint64 quiet = sinceReading->elapsed();
        if (quiet >= paced(SilenceLimitMs)) {
            run.silent = true;
            instrument.recheckWait();
        } else if (quiet >= paced(SilenceNoteMs) && !*noted) {
            *noted = true;
            printNote(
                QStringLiteral("%1 n'arrive du %2 depuis %3 s ; l'acquisition s'arrêtera si rien n'arrive "
                               "d'ici %4 s (Ctrl-C pour l'arrêter tout de suite).")
                    .arg(run.readings == 0 ? QStringLiteral("Aucune mesure") : QStringLiteral("Plus aucune mesure"),
                         caption)
                    .arg(secondsText(paced(SilenceNoteMs)), secondsText(paced(SilenceLimitMs - SilenceNoteMs))));
        }
    });
    timer->start(int(paced(SilenceCheckMs)));
    return scope;
}

// Starts the stream, lets it run until the limit, Ctrl-C, a broken output or
// a lost port, stops it and takes the last readings, then releases the port.
void acquire(Instrument& instrument, const StreamRequest& request, StreamRun& run)
{
    InstrumentSession& session = instrument.session();
    session.pressRedButton(false, true);  // "$Z"
    QElapsedTimer clock;
    clock.start();
    printNote(QStringLiteral("Acquisition continue du %1%2 ; Ctrl-C pour l'arrêter.")
                  .arg(instrumentCaption(session.instrumentNumber()),
                       request.logPath.isEmpty()
                           ? QString()
                           : QStringLiteral(" dans « %1 »").arg(QDir::toNativeSeparators(request.logPath))));
    {
        const std::unique_ptr<QObject> watch = watchSilence(instrument, run);
        run.end = instrument.waitUntil([&] { return run.broken || run.silent; }, request.limitMs);
    }

    run.elapsedMs = clock.elapsed();
    if (session.isPortOpen() && session.mode() == SessionMode::ContinuousAcquisition) {
        session.pressRedButton(false, true);  // "$A" ends the stream
        instrument.settle(LastReadingsMs);
    }
    instrument.release();
}

// Closes the log, says how the acquisition ended and returns the exit code.
int finishStream(InstrumentSession& session, const StreamRequest& request, const StreamRun& run)
{
    int code = Done;
    if (!request.logPath.isEmpty()) {
        if (const Result<> closed = session.closeLiveLog(); !closed) {
            printError(closed.reason());
            code = Refused;
        }
    }
    flushOutput();
    if (run.end == Instrument::WaitEnd::PortLost) {
        printError(QStringLiteral("acquisition interrompue : la liaison avec le photomètre a été perdue."));
        code = Refused;
    }
    if (run.broken)
        code = Refused;
    if (run.silent && run.end == Instrument::WaitEnd::Done && !run.broken) {
        printError(run.readings == 0
                       ? QStringLiteral("acquisition arrêtée : aucune mesure n'est arrivée du photomètre en %1 s. Il "
                                        "a répondu à la connexion mais n'envoie pas de mesures ; éteignez-le et "
                                        "rallumez-le, puis recommencez.")
                             .arg(secondsText(paced(SilenceLimitMs)))
                       : QStringLiteral("acquisition arrêtée : plus aucune mesure n'arrive du photomètre depuis %1 s.")
                             .arg(secondsText(paced(SilenceLimitMs))));
        code = Refused;
    }
    printNote(QStringLiteral("%1 mesure(s) reçue(s) en %2.").arg(run.readings).arg(elapsedText(run.elapsedMs)));
    if (const qint64 rejected = session.rejectedReadings(); rejected > 0)
        printNote(QStringLiteral("%1 mesure(s) écartée(s) : leur horodatage ne peut pas être une heure du jour "
                                 "(octets parasites sur la ligne) ; elles ne sont ni écrites ni comptées ci-dessus.")
                      .arg(rejected));
    return code;
}

}  // namespace

int runStream(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("stream"), QStringLiteral("[--seconds N] [--csv FICHIER]"),
                          QString::fromUtf8(StreamDescription));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("S'arrête après N secondes (sinon sur Ctrl-C)."),
                                     QStringLiteral("N"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Ajoute les mesures au fichier FICHIER au lieu de les écrire à "
                                                "l'écran."),
                                 QStringLiteral("FICHIER"));
    command.addOption(seconds);
    command.addOption(csv);
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    StreamRequest request;
    if (const auto end = readRequest(command, seconds, csv, request))
        return *end;

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    StreamRun run;
    StreamNotes notes;
    notes.logPath = request.logPath;
    std::unique_ptr<InputLines> typed;
    if (request.logPath.isEmpty())
        printReadings(instrument, run);
    else if (!logReadings(instrument, request.logPath, run))
        return Refused;
    else
        typed = takeNotes(instrument, notes);
    acquire(instrument, request, run);
    typed.reset();
    const int code = finishStream(instrument.session(), request, run);
    return notesWritten(notes) ? code : Refused;
}

}  // namespace kavorn::cli
