#pragma once
// What the command-line programs say when their arguments do not parse.

#include <QString>

class QCommandLineParser;

namespace kavorn {

// The error of a command line that failed to parse, in French: Qt words its
// own in English ("Unknown option", "Missing value after").
QString frenchParseError(const QCommandLineParser& parser);

}  // namespace kavorn
