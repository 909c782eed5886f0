// kavorn-cli set-window --day dd/mm/yyyy --start hh:mm:ss --duration hh:mm:ss

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "WindowRequest.h"
#include "WindowWrite.h"

namespace kavorn::cli {

namespace {

const char* const SetWindowDescription =
    "Programme la fenêtre de mesure du photomètre : le jour, l'heure de début en temps universel\n"
    "et la durée. Les valeurs sont vérifiées comme dans la fenêtre « Fenêtrage » avant tout envoi :\n"
    "un jour du calendrier du 01/01/2000 au 31/12/2099 (le photomètre note l'année sur deux\n"
    "chiffres), un début de 00:00:00 à 23:59:59, une durée de 00:00:00 à 04:30:00\n"
    "qui tient dans le temps d'enregistrement qui reste dans la mémoire. Une valeur refusée est\n"
    "expliquée et rien n'est envoyé (code 2 pour une valeur mal écrite, 1 quand la mémoire ne\n"
    "peut pas la tenir).\n"
    "\n"
    "La fenêtre est écrite puis relue : le code de sortie n'est 0 que si le photomètre indique\n"
    "ensuite exactement ce qui a été demandé.\n"
    "\n"
    "Exemple : kavorn-cli set-window --day 12/08/2026 --start 17:30:00 --duration 01:30:00";

}  // namespace

// Checks everything that can be checked without the instrument first, then connects and leaves the
// writing to writeWindow(), whose exit code becomes the command's.
int runSetWindow(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("set-window"),
                          QStringLiteral("--day jj/mm/aaaa --start hh:mm:ss --duration hh:mm:ss"),
                          QString::fromUtf8(SetWindowDescription));
    const QCommandLineOption day(QStringLiteral("day"), QStringLiteral("Jour des mesures, jj/mm/aaaa."),
                                 QStringLiteral("jj/mm/aaaa"));
    const QCommandLineOption start(QStringLiteral("start"),
                                   QStringLiteral("Début des mesures en temps universel, hh:mm:ss."),
                                   QStringLiteral("hh:mm:ss"));
    const QCommandLineOption duration(QStringLiteral("duration"),
                                      QStringLiteral("Durée des mesures, hh:mm:ss (04:30:00 au plus)."),
                                      QStringLiteral("hh:mm:ss"));
    command.addOption(day);
    command.addOption(start);
    command.addOption(duration);
    // A value from parse() is an exit code: the command ends there, before the mandatory options
    // are looked for.
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));
    // The options are tested in the order day, start, duration, and the first one missing is
    // named: with only --day given, the message is about --start.
    for (const QCommandLineOption* option : {&day, &start, &duration}) {
        if (!command.isSet(*option))
            return command.usageError(QStringLiteral("l'option --%1 est obligatoire").arg(option->names().first()));
    }

    // Done before the Instrument exists, so a wrong value is reported without opening a port or
    // needing a photometer.
    const WindowRequestCheck check =
        checkWindowRequest(command.value(day), command.value(start), command.value(duration));
    if (!check.request) {
        // The problem has to be a complete sentence, since another one is added after it.
        printError(check.problem + QStringLiteral(" Rien n'a été envoyé au photomètre."));
        return BadUsage;
    }
    // Refers into `check`, which therefore has to stay alive until writeWindow() returns.
    const WindowRequest& request = *check.request;

    // An empty port searches every port. Being local, the object releases the port on each return
    // below, whether the write succeeded or not.
    Instrument instrument(command.port());
    // connect() has already printed the reason, so its code is passed on without a second message.
    // Once it returns Done, status() can be read, as writeWindow() gets a connected instrument.
    if (const int code = instrument.connect(); code != Done)
        return code;
    return writeWindow(instrument, request);
}

}  // namespace kavorn::cli
