// kavorn-cli: the KAVORN photometer from a terminal, for field scripts and
// computers without a screen. Built on the same instrument session as the
// window, so the same bytes go over the wire and the same files are written.
//
//   kavorn-cli [--port PATH] COMMAND [options]
//
// Qt Core and Qt Serial Port only: no widget is linked.

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kavorn::cli;

namespace {

struct Command {
    const char* name;
    int (*run)(const QStringList& arguments, const QString& port);
};

const Command Commands[] = {
    {"ports", runPorts},       {"status", runStatus},   {"set-window", runSetWindow},
    {"download", runDownload}, {"erase", runErase},     {"stream", runStream},
    {"convert", runConvert},   {"eclipse", runEclipse}, {"analyse", runAnalyse},
};

// Qt's own diagnostics are in English and repeat what the French messages
// already say; they are shown only when KAVORN_DEBUG is set.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    static const bool debug = qEnvironmentVariableIsSet("KAVORN_DEBUG");
    if (!debug && (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg))
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavorn-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVORN_VERSION));
    qInstallMessageHandler(quietQtMessages);

    const std::optional<Invocation> invocation = parseInvocation(QCoreApplication::arguments());
    if (!invocation)
        return BadUsage;
    if (invocation->command.isEmpty()) {
        if (invocation->help) {
            printLine(globalHelp());
            return Done;
        }
        if (invocation->version) {
            printLine(versionText());
            return Done;
        }
        printError(QStringLiteral("aucune commande. « kavorn-cli --help » liste les commandes."));
        return BadUsage;
    }
    QStringList arguments = invocation->arguments;
    // "kavorn-cli --help status" shows the command's help.
    if (invocation->help)
        arguments.prepend(QStringLiteral("--help"));
    else if (invocation->version)
        arguments.prepend(QStringLiteral("--version"));

    for (const Command& command : Commands) {
        if (invocation->command == QLatin1String(command.name))
            return command.run(arguments, invocation->port);
    }
    printError(QStringLiteral("commande inconnue « %1 ». « kavorn-cli --help » liste les commandes.")
                   .arg(invocation->command));
    return BadUsage;
}
