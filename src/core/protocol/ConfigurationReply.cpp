/*
 * Turns the instrument's fixed-position configuration reply into a ConfigurationReply and words in
 * French what could not be read. A short packet or a non-numeric instrument number fails the whole
 * decoding, while a bad record count or window field only sets a mark that recordCountProblemText
 * and windowNotUnderstoodText read later. Times are read twice, strictly by clockTextSeconds for
 * the mark and loosely by timeTextToSeconds for the value.
 */
#include "core/protocol/ConfigurationReply.h"

#include "core/base/Text.h"
#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

#include <QDate>
#include <QStringList>

namespace kavorn {

namespace {

// Characters `from` to `from + width - 1` (counted from 1), one character per byte.
QString field(const QByteArray& packet, int from, int width)
{
    return QString::fromLatin1(packet.mid(from - 1, width));
}

// Takes ASCII digits only, so a sign, a space or an empty text gives no value; leading zeros are
// accepted ("007" gives 7). Overflow is not checked: callers here pass at most seven characters,
// and 9999999 fits a qint32.
std::optional<qint32> digits(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint32 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace

Result<ConfigurationReply> decodeConfigurationReply(const QByteArray& packet)
{
    // Checked before any field is cut out, because mid() would quietly return shortened fields.
    // Bytes beyond the last field are ignored.
    if (packet.size() < ConfigurationReplyLength) {
        return failure(QStringLiteral("La réponse de configuration du photomètre est trop courte "
                                      "(%1 caractères au lieu de %2).")
                           .arg(packet.size())
                           .arg(ConfigurationReplyLength));
    }

    ConfigurationReply reply;
    const QString number = field(packet, 1, 3);
    const auto instrument = digits(number);
    if (!instrument) {
        return failure(
            QStringLiteral("Le numéro du photomètre « %1 » n'est pas un nombre.").arg(printableText(number)));
    }
    reply.instrumentNumber = *instrument;

    reply.recordCountField = field(packet, 8, 7);
    const auto count = digits(reply.recordCountField);
    // An unreadable count becomes 1677680, for which remainingRecordingSecondsFor gives 0. A count
    // above the capacity is kept as received.
    reply.memoryRecordCount = count.value_or(RecordCapacity);
    // The missing value is tested first, since *count may be read only when there is one.
    reply.recordCountProblem = !count                    ? RecordCountProblem::Unreadable
                               : *count > RecordCapacity ? RecordCountProblem::AboveCapacity
                                                         : RecordCountProblem::None;

    reply.day = field(packet, 18, 10);
    reply.dayUnderstood = isCalendarDay(reply.day);

    reply.startText = field(packet, 29, 8);
    const auto start = clockTextSeconds(reply.startText);
    // "24:00:00" parses to 86400 and is refused here as a time of day, while the same text passes
    // as a duration.
    reply.startUnderstood = start && *start < 24 * 3600;
    // The value does not depend on the mark: "25:61:00" is not understood, yet gives 25 * 3600 +
    // 61 * 60 = 93660.
    reply.startSeconds = timeTextToSeconds(reply.startText).value_or(0);

    reply.durationField = field(packet, 40, 8);
    const auto duration = clockTextSeconds(reply.durationField);
    reply.durationUnderstood = duration.has_value();
    reply.durationSeconds = timeTextToSeconds(reply.durationField).value_or(0);

    return reply;
}

QString recordCountProblemText(const ConfigurationReply& reply)
{
    switch (reply.recordCountProblem) {
        case RecordCountProblem::Unreadable:
            return QStringLiteral(
                       "Le nombre d'enregistrements reçu du photomètre, « %1 », n'est pas un nombre : "
                       "la mémoire est comptée pleine (%2 enregistrements).")
                .arg(printableText(reply.recordCountField))
                .arg(RecordCapacity);
        case RecordCountProblem::AboveCapacity:
            return QStringLiteral(
                       "Le nombre d'enregistrements reçu du photomètre, %1, dépasse ce que sa mémoire peut "
                       "contenir (%2 enregistrements).")
                .arg(reply.memoryRecordCount)
                .arg(RecordCapacity);
        case RecordCountProblem::None:
            break;
    }
    return QString();
}

QString windowNotUnderstoodText(const ConfigurationReply& reply)
{
    QStringList fields;
    if (!reply.dayUnderstood)
        fields << QStringLiteral("le jour « %1 »").arg(printableText(reply.day));
    if (!reply.startUnderstood)
        fields << QStringLiteral("l'heure de début « %1 »").arg(printableText(reply.startText));
    if (!reply.durationUnderstood)
        fields << QStringLiteral("la durée « %1 »").arg(printableText(reply.durationField));
    return fields.join(QStringLiteral(", "));
}

std::optional<qint32> clockTextSeconds(const QString& text)
{
    // The length is tested first because at() needs a valid index.
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return std::nullopt;
    const auto hours = digits(text.mid(0, 2));
    const auto minutes = digits(text.mid(3, 2));
    const auto seconds = digits(text.mid(6, 2));
    if (!hours || !minutes || !seconds || *minutes >= 60 || *seconds >= 60)
        return std::nullopt;
    return *hours * 3600 + *minutes * 60 + *seconds;
}

bool isCalendarDay(const QString& text)
{
    // Digits only: QDate would also take "1/3/2015" or " 1/03/2015".
    if (text.size() != 10 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return false;
    const auto day = digits(text.mid(0, 2));
    const auto month = digits(text.mid(3, 2));
    const auto year = digits(text.mid(6, 4));
    // The calendar has the last word: "31/02/2015" is made of valid numbers but is refused, while
    // "29/02/2016" is accepted.
    return day && month && year && QDate(*year, *month, *day).isValid();
}

qint32 remainingRecordingSecondsFor(qint32 recordCount)
{
    if (recordCount >= RecordCapacity)
        return 0;
    // Integer division drops the part second: an empty memory gives 1677680 / 100 = 16776, and
    // 1677600 records leave 80 / 100 = 0.
    return (RecordCapacity - recordCount) / RecordsPerSecond;
}

QString remainingRecordingText(qint32 remainingSeconds)
{
    return QStringLiteral("Il reste ") + durationText(remainingSeconds, true) + QStringLiteral(" d'enregistrement");
}

}  // namespace kavorn
