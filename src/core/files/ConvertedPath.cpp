/*
 * Derives output paths from a recording's path by text alone, without creating or opening
 * anything.
 */
#include "core/files/ConvertedPath.h"

#include "core/base/Text.h"

#include <QDir>
#include <QFileInfo>

namespace kavorn {

QString convertedPathFor(const QString& rawPath, const QString& outputDir)
{
    // QDir::fromNativeSeparators turns "\" into "/" on Windows only; on
    // other systems "\" is an ordinary character of a file name.
    const QFileInfo raw(QDir::fromNativeSeparators(rawPath));
    const QString baseName = textBeforeFirst(QStringLiteral("."), raw.fileName());
    // A bare file name has "." as its path; cleanPath() below removes the resulting "./".
    const QString folder = outputDir.isEmpty() ? raw.path() : QDir::fromNativeSeparators(outputDir);
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QDir::cleanPath(path + baseName + QStringLiteral(".csv"));
}

QString sequencePicturePath(const QString& path, int sequence, const QString& suffix)
{
    const QFileInfo info(path);
    // Only the last extension goes, unlike the CSV name: "vol.1.png" for sequence 2 gives
    // "vol.1_sequence2.png". A name ending in "." has an empty suffix and is kept whole.
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(QStringLiteral("%1_sequence%2.%3").arg(base).arg(sequence).arg(suffix));
}

}  // namespace kavorn
