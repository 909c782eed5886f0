#include "core/protocol/ConfigurationReply.h"

#include "core/base/Text.h"
#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

namespace kavorn {

namespace {

// Characters `from` to `from + width - 1` (counted from 1), one character per byte.
QString field(const QByteArray& packet, int from, int width)
{
    return QString::fromLatin1(packet.mid(from - 1, width));
}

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

    reply.memoryRecordCount = digits(field(packet, 8, 7)).value_or(RecordCapacity);
    reply.day = field(packet, 18, 10);

    reply.startText = field(packet, 29, 8);
    const auto start = timeTextToSeconds(reply.startText);
    if (!start) {
        return failure(QStringLiteral("L'heure de début « %1 » n'est pas une heure hh:mm:ss.")
                           .arg(printableText(reply.startText)));
    }
    reply.startSeconds = *start;

    reply.durationField = field(packet, 40, 8);
    const auto duration = timeTextToSeconds(reply.durationField);
    if (!duration) {
        return failure(
            QStringLiteral("La durée « %1 » n'est pas une durée hh:mm:ss.").arg(printableText(reply.durationField)));
    }
    reply.durationSeconds = *duration;

    return reply;
}

qint32 remainingRecordingSecondsFor(qint32 recordCount)
{
    if (recordCount >= RecordCapacity)
        return 0;
    return (RecordCapacity - recordCount) / RecordsPerSecond;
}

QString remainingRecordingText(qint32 remainingSeconds)
{
    return QStringLiteral("Il reste ") + durationText(remainingSeconds, true) + QStringLiteral(" d'enregistrement");
}

}  // namespace kavorn
