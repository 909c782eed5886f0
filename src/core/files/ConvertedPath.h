#pragma once
// The name of the CSV a raw data file converts to.

#include <QString>

namespace kavorn {

// Where the CSV converted from `rawPath` goes: in `outputDir` if given,
// otherwise in the raw file's own folder, named after the raw file's name up
// to its first "." followed by ".csv" ("vol.1.dat" gives "vol.csv", a name
// without "." gives ".csv"). A "." in a folder name does not count. Folders
// are split with the platform's rules (on Windows "\" and "/" both separate
// them). The result uses "/" separators.
QString convertedPathFor(const QString& rawPath, const QString& outputDir = QString());

}  // namespace kavorn
