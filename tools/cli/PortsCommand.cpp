// kavorn-cli ports [--probe]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"

#include "core/link/PortList.h"
#include "core/protocol/InstrumentCaption.h"

#include <QDir>

namespace kavorn::cli {

namespace {

const char* const PortsDescription =
    "Écrit, un par ligne, les ports série que la fenêtre essaierait pour trouver le photomètre :\n"
    "ceux du système, puis ceux de la variable KAVORN_EXTRA_PORTS. Avec --port, ce seul port.\n"
    "\n"
    "Avec --probe, chaque port est essayé à son tour comme le fait la fenêtre (environ une\n"
    "seconde par port) et la ligne dit ce qu'il en est, après une tabulation :\n"
    "« Photomètre n°7 », « pas de réponse », « ne s'ouvre pas » (absent ou utilisé par un\n"
    "autre programme), « réponse illisible » ou « transfert de la mémoire en cours » (le\n"
    "photomètre répondra à sa fin). Code de sortie 3 si aucun port ne répond.";

}  // namespace

// Builds the list of names, then either prints it or runs a full Instrument::connect() on each
// port and turns its exit code and the session's state into one line.
int runPorts(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("ports"), QStringLiteral("[--probe]"), QString::fromUtf8(PortsDescription));
    const QCommandLineOption probe(QStringLiteral("probe"),
                                   QStringLiteral("Essaie chaque port et dit si un photomètre y répond."));
    command.addOption(probe);
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));

    QStringList names;
    if (!command.port().isEmpty()) {
        names << command.port();
    } else {
        // Empty names have to go: given to Instrument, an empty port would mean a search over
        // every port.
        for (const QString& name : listSerialPorts(serialPortNames()))
            if (!name.isEmpty())
                names << name;
    }
    // Not an error by itself: the plain list then returns Done, while --probe returns NoInstrument
    // because nothing answered.
    if (names.isEmpty())
        printNote(QStringLiteral("Aucun port série à essayer."));

    // Without --probe the names are printed and no port is opened.
    if (!command.isSet(probe)) {
        for (const QString& name : names)
            printLine(QDir::toNativeSeparators(name));
        return Done;
    }

    int answered = 0;
    for (const QString& name : names) {
        // One port at a time, alone, as a search over that port would.
        Instrument instrument(name, Instrument::QuickLookPasses);
        // The result goes on the port's own line, so the search's messages would only repeat it on
        // standard error.
        instrument.setQuiet(true);
        // Otherwise one port busy with a dump would hold up the ports after it for minutes.
        instrument.setWaitForDumpEnd(false);
        const int code = instrument.connect();
        // Tested before the code is used, since a stop also gives Refused and would be shown as an
        // unreadable reply. The remaining ports are not tried.
        if (instrument.stopRequested())
            return Refused;
        QString what;
        if (code == Done) {
            what = instrumentCaption(instrument.status().instrumentNumber);
            ++answered;
        } else if (code == NoInstrument) {
            // NoInstrument covers both a port that did not open and a silent one; the candidate
            // list tells them apart.
            what = instrument.session().candidates().isEmpty() ? QStringLiteral("ne s'ouvre pas")
                                                               : QStringLiteral("pas de réponse");
        } else if (!instrument.session().busyPort().isEmpty()) {
            what = QStringLiteral("transfert de la mémoire en cours");
        } else {
            // Takes what is left of Refused, including a port that greeted but sent no
            // configuration within ReplyTimeoutMs.
            what = QStringLiteral("réponse illisible");
        }
        printLine(QDir::toNativeSeparators(name) + QLatin1Char('\t') + what);
    }
    return answered > 0 ? Done : NoInstrument;
}

}  // namespace kavorn::cli
