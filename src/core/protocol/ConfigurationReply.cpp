#include "core/protocol/ConfigurationReply.h"

#include "core/files/TextHelpers.h"
#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

namespace kavorn {

namespace {

// Characters `from` to `from + width - 1` (counted from 1), one character per byte.
QString Field(const QByteArray& packet, int from, int width)
{
    return QString::fromLatin1(packet.mid(from - 1, width));
}

std::optional<qint32> Digits(const QString& text)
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

ConfigurationReplyDecoding DecodeConfigurationReply(const QByteArray& packet)
{
    ConfigurationReplyDecoding result;
    if (packet.size() < ConfigurationReplyLength) {
        result.Error = QStringLiteral(
                           "La réponse de configuration du photomètre est trop courte "
                           "(%1 caractères au lieu de %2).")
                           .arg(packet.size())
                           .arg(ConfigurationReplyLength);
        return result;
    }

    ConfigurationReply reply;
    const QString number = Field(packet, 1, 3);
    const auto instrument = Digits(number);
    if (!instrument) {
        result.Error = QStringLiteral("Le numéro du photomètre « %1 » n'est pas un nombre.").arg(PrintableText(number));
        return result;
    }
    reply.InstrumentNumber = *instrument;

    reply.MemoryRecordCount = Digits(Field(packet, 8, 7)).value_or(RecordCapacity);
    reply.Day = Field(packet, 18, 10);

    reply.StartText = Field(packet, 29, 8);
    const auto start = TimeTextToSeconds(reply.StartText);
    if (!start) {
        result.Error =
            QStringLiteral("L'heure de début « %1 » n'est pas une heure hh:mm:ss.").arg(PrintableText(reply.StartText));
        return result;
    }
    reply.StartSeconds = *start;

    reply.DurationField = Field(packet, 40, 8);
    const auto duration = TimeTextToSeconds(reply.DurationField);
    if (!duration) {
        result.Error =
            QStringLiteral("La durée « %1 » n'est pas une durée hh:mm:ss.").arg(PrintableText(reply.DurationField));
        return result;
    }
    reply.DurationSeconds = *duration;

    result.Reply = reply;
    return result;
}

qint32 RemainingRecordingSecondsFor(qint32 recordCount)
{
    if (recordCount >= RecordCapacity)
        return 0;
    return (RecordCapacity - recordCount) / RecordsPerSecond;
}

QString RemainingRecordingText(qint32 remainingSeconds)
{
    return QStringLiteral("Il reste ") + DurationText(remainingSeconds, true) + QStringLiteral(" d'enregistrement");
}

}  // namespace kavorn
