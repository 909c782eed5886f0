#pragma once
// What the command-line programs say when their arguments do not parse, and
// the checks they share on what was given.

#include "core/base/Result.h"

#include <QList>
#include <QString>

#include <optional>

class QCommandLineOption;
class QCommandLineParser;

namespace kavorn {

// The error of a command line that failed to parse, in French: Qt words its
// own in English ("Unknown option", "Missing value after").
QString frenchParseError(const QCommandLineParser& parser);

// Fails when an option of `options` is given more than once (under any of
// its names), as "l'option « --day » est donnée plusieurs fois": Qt would
// silently keep the last value. --help and --version, which end the program
// at once, may repeat.
Result<> checkGivenOnce(const QCommandLineParser& parser, const QList<QCommandLineOption>& options);

// A decimal number as typed ("894", "-3.5", "1e3"); nothing for anything
// else, and for "nan", "inf" and numbers too large to be held.
std::optional<double> finiteNumber(const QString& text);

}  // namespace kavorn
