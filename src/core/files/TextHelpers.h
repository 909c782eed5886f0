#pragma once
// Small text helpers shared by the conversion, the configuration command,
// the report file and the command lines.

#include <QString>

class QCommandLineParser;

namespace kavorn {

// Left-pads a decimal text with "0" to `width` characters; never truncates.
QString zeroPad(const QString& text, int width);

// The text after the first occurrence of `sep` in `s`; empty if absent.
QString textAfterFirst(const QString& sep, const QString& s);
// The text after the last occurrence of `sep` in `s`; empty if absent.
QString textAfterLast(const QString& sep, const QString& s);
// The text before the first occurrence of `sep` in `s`; empty if absent.
QString textBeforeFirst(const QString& sep, const QString& s);

// Where the CSV converted from `rawPath` goes: in `outputDir` if given,
// otherwise in the raw file's own folder, named after the raw file's name up
// to its first "." followed by ".csv" ("vol.1.dat" gives "vol.csv", a name
// without "." gives ".csv"). A "." in a folder name does not count. Folders
// are split with the platform's rules (on Windows "\" and "/" both separate
// them). The result uses "/" separators.
QString convertedPathFor(const QString& rawPath, const QString& outputDir = QString());

// The text with control characters shown as "?", so that bytes from the
// instrument stay readable inside a message.
QString printableText(const QString& text);

// The error of a command line that failed to parse, in French: Qt words its
// own in English ("Unknown option", "Missing value after").
QString frenchParseError(const QCommandLineParser& parser);

}  // namespace kavorn
