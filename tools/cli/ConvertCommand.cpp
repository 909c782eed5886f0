// kavorn-cli convert [--output-dir DIR] FILE.dat...: kavorn-convert's code.

#include "CommandLine.h"
#include "Commands.h"

#include "convert/ConvertFiles.h"

#include <QTextStream>

#include <cstdio>

namespace kavorn::cli {

int runConvert(const QStringList& arguments, const QString& globalPort)
{
    // ToFilesOnly means no --port after the command, and globalPort goes unused; false keeps the
    // exit codes from being printed twice in the help.
    CommandParser command(QStringLiteral("convert"), QStringLiteral("[--output-dir DOSSIER] FICHIER.dat..."),
                          tools::convertDescription(), CommandParser::Talks::ToFilesOnly, false);
    tools::addConvertArguments(command.parser());
    // Holds a code after --help, --version or a usage error, and no file is converted then.
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    QTextStream out(stdout);
    QTextStream err(stderr);
    return tools::runConversion(command.parser(), QStringLiteral("kavorn-cli convert"), out, err);
}

}  // namespace kavorn::cli
