/*
 * Stateless helpers that pad and cut text, derive an output path and word messages. Each works on
 * its arguments alone, so the calls need no order. The cutting functions give an empty text when
 * the separator is absent, and convertedPathFor relies on that for a file name without a dot.
 */
#include "core/files/TextHelpers.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace kavorn {

QString zeroPad(const QString& text, int width)
{
    // Returning early also keeps the fill count below positive: "42" at width 7 gets five zeros,
    // "0000042".
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString textAfterFirst(const QString& sep, const QString& s)
{
    const qsizetype at = s.indexOf(sep);
    return at < 0 ? QString() : s.mid(at + sep.size());
}

QString textAfterLast(const QString& sep, const QString& s)
{
    const qsizetype at = s.lastIndexOf(sep);
    return at < 0 ? QString() : s.mid(at + sep.size());
}

QString textBeforeFirst(const QString& sep, const QString& s)
{
    const qsizetype at = s.indexOf(sep);
    return at < 0 ? QString() : s.left(at);
}

QString convertedPathFor(const QString& rawPath, const QString& outputDir)
{
    // QDir::fromNativeSeparators turns "\" into "/" on Windows only; on
    // other systems "\" is an ordinary character of a file name.
    const QFileInfo raw(QDir::fromNativeSeparators(rawPath));
    const QString baseName = textBeforeFirst(QStringLiteral("."), raw.fileName());
    const QString folder = outputDir.isEmpty() ? raw.path() : QDir::fromNativeSeparators(outputDir);
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // A bare "vol.1.dat" has the folder ".", so the joined "./vol.csv" is cleaned to "vol.csv".
    return QDir::cleanPath(path + baseName + QStringLiteral(".csv"));
}

QString printableText(const QString& text)
{
    QString out = text;
    // One character replaces one, so lengths and positions stay the same. Tabs and line ends are
    // replaced too.
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    return out;
}

QString frenchParseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return QStringLiteral("option inconnue « %1%2 »").arg(name.size() == 1 ? "-" : "--", name);
    }
    const QString text = parser.errorText();
    const QLatin1String missing("Missing value after '");
    // The 2 removes the closing quote and full stop: "Missing value after '--out'." leaves
    // "--out". Other wordings are returned as Qt gives them.
    if (text.startsWith(missing) && text.endsWith(QLatin1String("'.")))
        return QStringLiteral("il manque une valeur après « %1 »")
            .arg(text.mid(missing.size(), text.size() - missing.size() - 2));
    return text;
}

}  // namespace kavorn
