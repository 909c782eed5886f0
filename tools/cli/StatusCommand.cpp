// kavorn-cli status [--json]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "StatusReport.h"

namespace kavorn::cli {

namespace {

// The text holds accented characters as UTF-8, which is why runStatus decodes it with
// QString::fromUtf8. The field names and the two problem words listed for --json are the ones
// statusJson writes, so a change there has to be repeated here.
const char* const StatusDescription =
    "Trouve le photomètre comme le fait la fenêtre et écrit son état : son numéro, le nombre\n"
    "d'enregistrements en mémoire, la mémoire occupée en %, le temps d'enregistrement qui reste,\n"
    "et la fenêtre de mesure (jour, début en TU, durée, fin en TU ; une fenêtre qui passe\n"
    "minuit finit par exemple à 28:29:59).\n"
    "\n"
    "Avec --json, un seul objet JSON sur une ligne, pour les scripts, avec les champs port,\n"
    "instrument, records, records_field (les sept caractères reçus), records_problem (null,\n"
    "\"unreadable\" : le nombre n'est pas un nombre et la mémoire est comptée pleine, ou\n"
    "\"above_capacity\" : plus que la mémoire ne peut en contenir), memory_percent,\n"
    "remaining_seconds, remaining (hh:mm:ss), day, start, start_seconds, duration,\n"
    "duration_seconds, end et not_understood (la liste des champs de la fenêtre qui ne sont pas\n"
    "un jour ou une heure : \"day\", \"start\", \"duration\" ; ils sont donnés tels que reçus,\n"
    "leurs secondes et la fin valent alors null).";

}  // namespace

int runStatus(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("status"), QStringLiteral("[--json]"), QString::fromUtf8(StatusDescription));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Écrit un objet JSON sur une ligne au lieu du texte."));
    command.addOption(json);
    // parse gives an exit code when the command ends here, and nothing when it should go on.
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    // Checked before the port is opened, so a mistyped command never touches the instrument.
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    // The figures and the port name are taken while the connection is up. Both outlive release, so
    // the port is already free while the output is written.
    const StatusFigures figures = figuresOf(instrument.status());
    const QString port = instrument.portName();
    instrument.release();

    if (command.isSet(json)) {
        printLine(QString::fromUtf8(statusJson(figures, port)));
    } else {
        for (const QString& line : statusLines(figures, port))
            printLine(line);
    }
    // Odd fields in the reply do not change the exit code; a script finds them in records_problem
    // and not_understood.
    return Done;
}

}  // namespace kavorn::cli
