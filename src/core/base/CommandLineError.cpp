#include "core/base/CommandLineError.h"

#include <QCommandLineParser>

namespace kavorn {

QString frenchParseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        return QStringLiteral("option inconnue « %1%2 »").arg(name.size() == 1 ? "-" : "--", name);
    }
    const QString text = parser.errorText();
    const QLatin1String missing("Missing value after '");
    if (text.startsWith(missing) && text.endsWith(QLatin1String("'.")))
        return QStringLiteral("il manque une valeur après « %1 »")
            .arg(text.mid(missing.size(), text.size() - missing.size() - 2));
    return text;
}

}  // namespace kavorn
