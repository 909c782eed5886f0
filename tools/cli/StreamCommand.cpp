// kavorn-cli stream [--seconds N] [--csv FILE]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "Progress.h"

#include "core/protocol/InstrumentCaption.h"

#include <QDir>
#include <QElapsedTimer>

#include <cmath>

namespace kavorn::cli {

namespace {

const char* const Description =
    "Acquisition continue, comme le mode « continu » de la fenêtre : le photomètre envoie 100\n"
    "mesures par seconde. Chaque mesure est écrite sur la sortie standard, une ligne\n"
    "« horodatage;lumière » (l'horodatage en centièmes de seconde), ou ajoutée au fichier donné\n"
    "par --csv au format du journal d'acquisition de la fenêtre (ligne d'en-tête « Date;Light »\n"
    "à chaque ouverture, lignes terminées par CR LF).\n"
    "\n"
    "L'acquisition s'arrête après --seconds secondes, ou sur Ctrl-C (ou un signal de fin) : la\n"
    "commande d'arrêt est envoyée, les mesures déjà parties sont encore écrites, puis le fichier\n"
    "est fermé et le port libéré.";

// Readings still on the way when the stop command leaves, and the one the
// instrument sends in answer to it, arrive within this time.
constexpr int LastReadingsMs = 300;

}  // namespace

int runStream(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("stream"), QStringLiteral("[--seconds N] [--csv FICHIER]"),
                          QString::fromUtf8(Description));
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
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));
    int limitMs = -1;
    if (command.isSet(seconds)) {
        bool ok = false;
        const double value = command.value(seconds).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value <= 0 || value > 30.0 * 86400)
            return command.usageError(QStringLiteral("--seconds attend un nombre de secondes positif, pas « %1 »")
                                          .arg(command.value(seconds)));
        limitMs = int(std::lround(value * 1000));
    }
    const QString logPath = command.value(csv);
    if (command.isSet(csv) && logPath.isEmpty())
        return command.usageError(QStringLiteral("--csv attend un nom de fichier"));

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    InstrumentSession& session = instrument.session();

    qint64 readings = 0;
    bool broken = false;  // the output went: standard output closed, or the log failed
    if (!logPath.isEmpty()) {
        const Result<> opened = session.openLiveLog(logPath);
        if (!session.isLiveLogOpen()) {
            printError(opened.reason());
            return Refused;
        }
        QObject::connect(&session, &InstrumentSession::liveLogFailed, &instrument, [&](const QString& message) {
            printError(message);
            broken = true;
        });
        QObject::connect(&session, &InstrumentSession::readingReceived, &instrument, [&] { ++readings; });
    } else {
        QObject::connect(
            &session, &InstrumentSession::readingReceived, &instrument, [&](const AcquisitionReading& reading) {
                ++readings;
                const QByteArray line =
                    QByteArray::number(reading.timeStamp) + ';' + QByteArray::number(reading.lightValue) + '\n';
                if (!writeOutput(line) || !flushOutput())
                    broken = true;
            });
    }

    session.pressRedButton(false, true);  // "$Z"
    QElapsedTimer clock;
    clock.start();
    printNote(QStringLiteral("Acquisition continue du %1%2 ; Ctrl-C pour l'arrêter.")
                  .arg(instrumentCaption(session.instrumentNumber()),
                       logPath.isEmpty() ? QString()
                                         : QStringLiteral(" dans « %1 »").arg(QDir::toNativeSeparators(logPath))));
    const Instrument::WaitEnd end = instrument.waitUntil([&] { return broken; }, limitMs);

    const qint64 elapsedMs = clock.elapsed();
    if (session.isPortOpen() && session.mode() == SessionMode::ContinuousAcquisition) {
        session.pressRedButton(false, true);  // "$A" ends the stream
        instrument.settle(LastReadingsMs);
    }
    instrument.release();
    int code = Done;
    if (!logPath.isEmpty()) {
        if (const Result<> closed = session.closeLiveLog(); !closed) {
            printError(closed.reason());
            code = Refused;
        }
    }
    flushOutput();
    if (end == Instrument::WaitEnd::PortLost) {
        printError(QStringLiteral("acquisition interrompue : la liaison avec le photomètre a été perdue."));
        code = Refused;
    }
    if (broken && !logPath.isEmpty())
        code = Refused;
    printNote(QStringLiteral("%1 mesure(s) reçue(s) en %2.").arg(readings).arg(elapsedText(elapsedMs)));
    return code;
}

}  // namespace kavorn::cli
