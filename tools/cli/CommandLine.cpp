/*
 * Splits the command line in two stages, each with its own QCommandLineParser. parseInvocation()
 * reads the options placed before the command and leaves the rest untouched;
 * CommandParser::parse() then reads that rest and receives the first stage's port to merge with
 * its own. Both stages build --port, --help and --version from the same three functions, so the
 * spelling agrees. A command's options must be added before parse(), and port() has its final
 * value only after it.
 */
#include "CommandLine.h"

#include "Console.h"
#include "ExitCodes.h"

#include "core/base/CommandLineError.h"

#include <QCoreApplication>

namespace kavorn::cli {

namespace {

// The value name CHEMIN makes the option take a value: in "--port COM3", COM3 is consumed as the
// port instead of being left as a positional argument.
QCommandLineOption portOption()
{
    return QCommandLineOption(QStringLiteral("port"),
                              QStringLiteral("Utilise le port CHEMIN (/dev/ttyUSB0, COM3) sans essayer les "
                                             "autres."),
                              QStringLiteral("CHEMIN"));
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Affiche cette aide."));
}

QCommandLineOption versionOption()
{
    return QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("Affiche la version du programme."));
}

// Plain UTF-8 bytes, so globalHelp() decodes them with fromUtf8(). Descriptions start at column
// 15, continuation lines included.
const char* const Commands =
    "Commandes :\n"
    "  ports        les ports série que la fenêtre essaierait ; --probe dit lesquels répondent\n"
    "  status       l'état du photomètre : numéro, mémoire, fenêtre de mesure (--json)\n"
    "  set-window   programme la fenêtre de mesure : jour, début en TU, durée\n"
    "  download     transfère la mémoire dans un fichier .dat (--convert : aussi en CSV)\n"
    "  erase        efface la mémoire du photomètre\n"
    "  stream       mesures en continu, à l'écran ou dans un fichier CSV\n"
    "  convert      convertit des fichiers .dat en CSV, comme kavorn-convert\n"
    "  eclipse      les contacts d'une éclipse de Soleil en un lieu et la fenêtre de mesure\n"
    "               qui l'enregistre (--set-window : l'écrit dans le photomètre)\n"
    "  analyse      compare une éclipse enregistrée (fichier CSV) à sa courbe de lumière\n"
    "               prévue et en déduit le décalage de l'horloge du photomètre\n";

}  // namespace

// Help and version are only recorded here, not acted on. For "--port COM3 status --json" the
// result is port COM3, command "status", arguments ["--json"]; without a positional argument,
// command and arguments stay empty.
std::optional<Invocation> parseInvocation(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption port = portOption();
    const QCommandLineOption help = helpOption();
    const QCommandLineOption version = versionOption();
    parser.addOptions({port, help, version});
    // The command and what follows it belong to the command's own parser.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // parse() reports failure to the caller, where process() would end the program with Qt's own
    // message. Without the mode set above, an option such as --json after the command would be
    // unknown here and fail.
    if (!parser.parse(arguments)) {
        printError(frenchParseError(parser) + QStringLiteral(". « kavorn-cli --help » explique l'utilisation."));
        return std::nullopt;
    }
    // QCommandLineParser accepts repeats and value() returns the last one, so "--port COM3 --port
    // COM4" would silently use COM4 without this check.
    if (const Result<> once = checkGivenOnce(parser, {port, help, version}); !once) {
        printError(once.reason() + QStringLiteral(". « kavorn-cli --help » explique l'utilisation."));
        return std::nullopt;
    }
    Invocation invocation;
    invocation.port = parser.value(port);
    invocation.help = parser.isSet(help);
    invocation.version = parser.isSet(version);
    QStringList rest = parser.positionalArguments();
    if (!rest.isEmpty())
        invocation.command = rest.takeFirst();
    invocation.arguments = rest;
    // "--port=" is set but has no value. Refusing it lets an empty port mean "not given"
    // everywhere after this point, which CommandParser::parse() relies on.
    if (parser.isSet(port) && invocation.port.isEmpty()) {
        printError(QStringLiteral("--port attend le chemin d'un port. « kavorn-cli --help » explique l'utilisation."));
        return std::nullopt;
    }
    return invocation;
}

QString globalHelp()
{
    return QStringLiteral(
               "Utilisation : kavorn-cli [--port CHEMIN] COMMANDE [options]\n"
               "\n"
               "Le photomètre KAVORN depuis un terminal, sans fenêtre : les mêmes échanges avec "
               "l'instrument,\nles mêmes fichiers et les mêmes vérifications que l'application.\n"
               "\n")
           + QString::fromUtf8(Commands)
           + QStringLiteral(
               "\n"
               "Options générales :\n"
               "  --port CHEMIN   utilise ce port sans chercher le photomètre sur les autres\n"
               "  -h, --help      affiche cette aide\n"
               "  -v, --version   affiche la version du programme\n"
               "\n"
               "« kavorn-cli COMMANDE --help » décrit une commande.\n"
               "\n"
               "Sans --port, le photomètre est cherché comme le fait la fenêtre : les ports série "
               "du système,\npuis ceux de la variable KAVORN_EXTRA_PORTS (chemins séparés par "
               "« : », « ; » sous Windows),\nun toutes les demi-secondes, 20 passages au plus.\n"
               "\n"
               "Le guide de l'utilisateur (chapitre « En ligne de commande ») : share/kavorn/guide/guide.html\n"
               "de l'installation (/usr/share/kavorn/guide/guide.html avec le paquet Debian).\n"
               "\n")
           + QString::fromUtf8(ExitCodesHelp);
}

QString versionText()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

// The common options go through addOption(), not straight to m_parser, so that they also enter
// m_options and parse() can refuse a repeat.
CommandParser::CommandParser(const QString& command, const QString& synopsis, const QString& description, Talks talks,
                             bool exitCodesInHelp)
    : m_command(command), m_synopsis(synopsis), m_talks(talks), m_exitCodesInHelp(exitCodesInHelp)
{
    m_parser.setApplicationDescription(description);
    addOption(helpOption());
    addOption(versionOption());
    if (m_talks == Talks::ToInstrument)
        addOption(portOption());
}

std::optional<int> CommandParser::parse(const QStringList& arguments, const QString& globalPort)
{
    // QCommandLineParser skips the first element as the program name; without this one the
    // command's first argument would be lost.
    QStringList all{QStringLiteral("kavorn-cli ") + m_command};
    all += arguments;
    if (!m_parser.parse(all))
        return usageError(frenchParseError(m_parser));
    if (const Result<> once = checkGivenOnce(m_parser, m_options); !once)
        return usageError(once.reason());
    // Tested after the syntax and repeat checks, so an unknown option beside --help is still a
    // usage error, but before the port checks. With both --help and --version, help wins.
    if (m_parser.isSet(QStringLiteral("help"))) {
        printLine(helpText());
        return Done;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        printLine(versionText());
        return Done;
    }
    // Must come before the "port" lookups: a ToFilesOnly parser has no such option, and Qt warns
    // about undefined names. m_port stays empty, whatever globalPort holds.
    if (m_talks == Talks::ToFilesOnly)
        return std::nullopt;
    const bool ownPort = m_parser.isSet(QStringLiteral("port"));
    // checkGivenOnce() sees only the options after the command, so a --port on each side of it has
    // to be caught here.
    if (ownPort && !globalPort.isEmpty())
        return usageError(QStringLiteral("l'option « --port » est donnée plusieurs fois (avant et après la commande)"));
    m_port = ownPort ? m_parser.value(QStringLiteral("port")) : globalPort;
    if (ownPort && m_port.isEmpty())
        return usageError(QStringLiteral("--port attend le chemin d'un port"));
    return std::nullopt;
}

// `message` is a clause without a final full stop, since the format adds it. The two-argument
// arg() replaces in a single pass, so a "%1" typed by the user and quoted in the message stays as
// it is.
int CommandParser::usageError(const QString& message) const
{
    printError(QStringLiteral("%1 : %2. « kavorn-cli %1 --help » explique l'utilisation.").arg(m_command, message));
    return BadUsage;
}

QString CommandParser::helpText() const
{
    // Qt's text after its first line (the usage line, rewritten here), with
    // the French section titles.
    QString text = m_parser.helpText();
    // If there were no newline, indexOf() would give -1 and mid(0) would keep the whole text.
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    // The surrounding newlines restrict the match to a title alone on its line, leaving
    // descriptions alone.
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptions :\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArguments :\n"));
    // printLine() adds the last newline itself.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    text = QStringLiteral("Utilisation : kavorn-cli %1 %2\n\n").arg(m_command, m_synopsis) + text;
    if (m_exitCodesInHelp)
        text += QStringLiteral("\n\n") + QString::fromUtf8(ExitCodesHelp);
    return text;
}

}  // namespace kavorn::cli
