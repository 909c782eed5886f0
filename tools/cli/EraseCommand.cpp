// kavorn-cli erase [--yes]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "Terminal.h"

#include "core/protocol/InstrumentCaption.h"

#include <cstdio>

namespace kavorn::cli {

namespace {

// Erases the photometer's memory after an explicit agreement, then checks the result by reading
// the status again. runErase settles what it can before connecting, asks its question through
// userAgrees once the instrument's number and record count are known, and reports success only
// when the new count is 0. After the erase request, a failed status read is reported as
// unverified, not as a failure to erase.
const char* const EraseDescription =
    "Efface la mémoire du photomètre, comme le bouton « Effacer » de la fenêtre, puis relit son\n"
    "état 3 secondes plus tard et dit combien d'enregistrements il indique.\n"
    "\n"
    "Sans --yes, la question est posée sur le terminal ; quand l'entrée standard n'est pas un\n"
    "terminal (un script), la commande refuse sans rien envoyer : ajoutez --yes.";

// Asks on the terminal; only "o", "oui", "y" or "yes" agree.
bool userAgrees(const QString& question)
{
    writeError(question + QStringLiteral(" [o/N] "));
    char line[64] = {};
    // End of input or a read error counts as a no. So does a bare Enter, which leaves an empty
    // answer below.
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    // fgets keeps the newline, and trimmed() removes it: " OUI" and Enter becomes "oui".
    const QString answer = QString::fromLocal8Bit(line).trimmed().toLower();
    return answer == QLatin1String("o") || answer == QLatin1String("oui") || answer == QLatin1String("y")
           || answer == QLatin1String("yes");
}

}  // namespace

int runErase(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("erase"), QStringLiteral("[--yes]"), QString::fromUtf8(EraseDescription));
    const QCommandLineOption yes({QStringLiteral("y"), QStringLiteral("yes")},
                                 QStringLiteral("Efface sans poser de question."));
    command.addOption(yes);
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));
    const bool confirmed = command.isSet(yes);
    // Tested before the connection, so the message can truthfully say that nothing was sent.
    if (!confirmed && !standardInputIsTerminal())
        return command.usageError(
            QStringLiteral("l'effacement demande une confirmation et l'entrée standard n'est "
                           "pas un terminal : ajoutez --yes. Rien n'a été envoyé"));

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    // Taken once, before the erase, and used in the messages that follow, including those printed
    // after release().
    const QString caption = instrumentCaption(instrument.session().instrumentNumber());
    // With --yes the left side is false and the question is not asked.
    if (!confirmed
        && !userAgrees(QStringLiteral("Effacer toute la mémoire du %1 (%2 enregistrement(s)) ? Ce qui n'a pas été "
                                      "transféré sera perdu.")
                           .arg(caption)
                           .arg(instrument.session().recordCount()))) {
        printError(QStringLiteral("effacement abandonné : la mémoire n'a pas été touchée."));
        return Refused;
    }

    // The session sends "$E" and asks for the status again by itself.
    instrument.session().eraseMemory([] { return true; });
    printNote(QStringLiteral("Effacement demandé ; l'état du photomètre est relu dans %1 s.")
                  .arg(InstrumentSession::EraseRereadMs / 1000));
    // The wait covers the delay before the status is requested plus the time for its reply. With
    // the reply time alone, it could run out before the request has left.
    if (const int code = instrument.awaitNextStatus(InstrumentSession::EraseRereadMs + Instrument::ReplyTimeoutMs);
        code != Done) {
        // "$E" has left: the memory may be erased or not, and the user must
        // not take either for granted.
        printError(QStringLiteral("effacement demandé au %1 mais non vérifié : son état n'a pas pu être relu. "
                                  "Reconnectez-le et lisez son état (kavorn-cli status) avant de compter sur sa "
                                  "mémoire.")
                       .arg(caption));
        return code;
    }
    // Read after the new status has arrived, so it is the count after the erase, and before the
    // instrument is released.
    const qint32 left = instrument.session().recordCount();
    instrument.release();
    // Records still present end with Refused, the same code as a declined question; only the
    // message tells them apart.
    if (left != 0) {
        printError(
            QStringLiteral("après l'effacement, le %1 indique encore %2 enregistrement(s).").arg(caption).arg(left));
        return Refused;
    }
    printLine(QStringLiteral("Mémoire du %1 effacée : il indique 0 enregistrement.").arg(caption));
    return Done;
}

}  // namespace kavorn::cli
