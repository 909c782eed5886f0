// kavorn-cli status [--json]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "StatusReport.h"

namespace kavorn::cli {

namespace {

const char* const Description =
    "Trouve le photomètre comme le fait la fenêtre et écrit son état : son numéro, le nombre\n"
    "d'enregistrements en mémoire, la mémoire occupée en %, le temps d'enregistrement qui reste,\n"
    "et la fenêtre de mesure (jour, début en TU, durée, fin en TU ; une fenêtre qui passe\n"
    "minuit finit par exemple à 28:29:59).\n"
    "\n"
    "Avec --json, un seul objet JSON sur une ligne, pour les scripts, avec les champs port,\n"
    "instrument, records, memory_percent, remaining_seconds, remaining (hh:mm:ss), day, start,\n"
    "start_seconds, duration, duration_seconds et end.";

}  // namespace

int runStatus(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("status"), QStringLiteral("[--json]"), QString::fromUtf8(Description));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Écrit un objet JSON sur une ligne au lieu du texte."));
    command.addOption(json);
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    const StatusFigures figures = figuresOf(instrument.status());
    const QString port = instrument.portName();
    instrument.release();

    if (command.isSet(json)) {
        printLine(QString::fromUtf8(statusJson(figures, port)));
    } else {
        for (const QString& line : statusLines(figures, port))
            printLine(line);
    }
    return Done;
}

}  // namespace kavorn::cli
