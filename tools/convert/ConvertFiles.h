#pragma once
// Converting raw data files on the command line, shared by kavorn-convert and
// "kavorn-cli convert": one option, one help text, the same messages and the
// same exit codes, and the same conversion code as the window's button.

#include <QCommandLineParser>
#include <QString>
#include <QTextStream>

namespace kavorn::tools {

// The long description shown by --help: what is written where, the CSV
// format, the lines printed and the exit codes.
QString convertDescription();

// Adds --output-dir and the raw file arguments to `parser`.
void addConvertArguments(QCommandLineParser& parser);

// Converts the files named on the parsed command line, one line per file on
// `out`, problems on `err`. `program` names the program in usage messages
// ("kavorn-convert", "kavorn-cli convert"). Returns 0 when every file was
// converted whole, 1 when a file was damaged or could not be converted (the
// others are converted all the same), 2 for a usage error.
int runConversion(const QCommandLineParser& parser, const QString& program, QTextStream& out, QTextStream& err);

}  // namespace kavorn::tools
