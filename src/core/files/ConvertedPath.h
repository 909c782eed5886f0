#pragma once
// Names derived from a recording's: the CSV a raw data file converts to, and
// the picture of one of its sequences.

#include <QString>

namespace kavorn {

// Where the CSV converted from `rawPath` goes: in `outputDir` if given,
// otherwise in the raw file's own folder, named after the raw file's name up
// to its first "." followed by ".csv" ("vol.1.dat" gives "vol.csv", a name
// without "." gives ".csv"). A "." in a folder name does not count. Folders
// are split with the platform's rules (on Windows "\" and "/" both separate
// them). The result uses "/" separators.
QString convertedPathFor(const QString& rawPath, const QString& outputDir = QString());

// "DIR/NAME_sequenceN.SUFFIX" for `path` "DIR/NAME.EXT" (or "DIR/NAME"): the
// picture of sequence N of a recording, or one of a file's pictures named
// after the one asked for.
QString sequencePicturePath(const QString& path, int sequence, const QString& suffix);

}  // namespace kavorn
