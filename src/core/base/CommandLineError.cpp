/*
 * Checks on command-line input, with messages in French: a parse error put into words, options
 * given twice refused, and numbers read strictly. The functions share no state; the first two
 * expect a parser that has already parsed.
 */
#include "core/base/CommandLineError.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <cmath>

namespace kavorn {

QString frenchParseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return QStringLiteral("option inconnue « %1%2 »").arg(name.size() == 1 ? "-" : "--", name);
    }
    const QString text = parser.errorText();
    // Matches Qt's English wording; any other text is returned unchanged at the end.
    const QLatin1String missing("Missing value after '");
    if (text.startsWith(missing) && text.endsWith(QLatin1String("'.")))
        return QStringLiteral("il manque une valeur après « %1 »")
            .arg(text.mid(missing.size(), text.size() - missing.size() - 2));
    return text;
}

Result<> checkGivenOnce(const QCommandLineParser& parser, const QList<QCommandLineOption>& options)
{
    // optionNames() lists a name once for each time it was found.
    const QStringList found = parser.optionNames();
    // Counts all the names of an option together, so a short and a long form given once each make
    // two.
    for (const QCommandLineOption& option : options) {
        const QStringList names = option.names();
        if (names.contains(QLatin1String("help")) || names.contains(QLatin1String("version")))
            continue;
        const qsizetype times =
            std::count_if(found.begin(), found.end(), [&names](const QString& name) { return names.contains(name); });
        if (times > 1) {
            const QString& name = names.last();  // the long name, where there is one
            return failure(QStringLiteral("l'option « %1%2 » est donnée plusieurs fois")
                               .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
    }
    return {};
}

std::optional<double> finiteNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace kavorn
