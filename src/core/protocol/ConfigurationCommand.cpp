/*
 * Checks the texts of a configuration write, joins them into one command, and defines the range of
 * days that goes with it. Checking and joining are separate steps: configurationCommand takes its
 * texts as they come, so checkConfigurationTexts has to accept them beforehand for the result to
 * keep its fixed layout.
 */
#include "core/protocol/ConfigurationCommand.h"

#include "core/base/Text.h"
#include "core/protocol/TimeTexts.h"

namespace kavorn {

namespace {

bool isDigit(QChar c)
{
    // Compares with ASCII digits because QChar::isDigit also accepts digits of other scripts,
    // which Latin-1 cannot carry.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// `text` matches `pattern`, where "9" stands for a digit and "/" for one of `separators`.
bool matches(const QString& text, QLatin1String pattern, QLatin1String separators)
{
    if (text.size() != pattern.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const char p = pattern.at(i).toLatin1();
        // Any pattern character other than "9" is a separator position, so "99/99/99" with ":" as
        // separator matches "21:30:00". Each position is tested alone: "14/03-2015" passes as a
        // day.
        if (p == '9' ? !isDigit(text.at(i)) : !separators.contains(text.at(i)))
            return false;
    }
    return true;
}

}  // namespace

QByteArray configurationCommand(qint32 instrumentNumber, const QString& memoryField,
                                const MeasurementWindowTexts& window)
{
    const QString text = QStringLiteral("$C") + zeroPad(QString::number(instrumentNumber), 3) + QStringLiteral("MEM=")
                         + memoryField + QStringLiteral("FD=") + window.day + QStringLiteral("@") + window.start
                         + QStringLiteral("DR=") + window.duration + QStringLiteral("\r\n");
    // The cut takes characters from the end, where CR LF stands. Texts of the checked forms with a
    // three-digit number make 51 characters, well below the limit.
    return text.toLatin1().left(ConfigurationCommandMaxLength);
}

QString checkConfigurationTexts(const QString& memoryField, const MeasurementWindowTexts& window)
{
    if (!matches(window.day, QLatin1String("99/99/9999"), QLatin1String("/-.")))
        return QStringLiteral("Le jour « %1 » n'est pas une date jj/mm/aaaa.").arg(printableText(window.day));
    // The form is tested before the conversion, and a failure of either leaves `start` empty, so
    // both end in the same message.
    const auto start = matches(window.start, QLatin1String("99/99/99"), QLatin1String(":"))
                           ? timeTextToSeconds(window.start)
                           : std::nullopt;
    // 23:59:59 is 86399 and passes; 24:00:00 is 86400 and is refused.
    if (!start || *start >= 24 * 3600)
        return QStringLiteral("L'heure de début « %1 » n'est pas une heure hh:mm:ss.").arg(printableText(window.start));
    if (!matches(window.duration, QLatin1String("99/99/99"), QLatin1String(":")))
        return QStringLiteral("La durée « %1 » n'est pas une durée hh:mm:ss.").arg(printableText(window.duration));
    if (!matches(memoryField, QLatin1String("9999999"), QLatin1String("")))
        return QStringLiteral("Le champ mémoire « %1 » doit compter sept chiffres.").arg(printableText(memoryField));
    return QString();
}

QString instrumentDayText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate earliestInstrumentDay()
{
    return QDate(2000, 1, 1);
}

QDate latestInstrumentDay()
{
    return QDate(2099, 12, 31);
}

bool instrumentHoldsDay(const QDate& date)
{
    // Both end days are included.
    return date.isValid() && date >= earliestInstrumentDay() && date <= latestInstrumentDay();
}

QString instrumentDayRangeText()
{
    return QStringLiteral("du %1 au %2")
        .arg(instrumentDayText(earliestInstrumentDay()), instrumentDayText(latestInstrumentDay()));
}

}  // namespace kavorn
