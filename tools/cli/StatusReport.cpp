#include "StatusReport.h"

#include "core/protocol/InstrumentCaption.h"
#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace kavorn::cli {

StatusFigures figuresOf(const ConfigurationReply& reply)
{
    StatusFigures f;
    f.instrumentNumber = reply.instrumentNumber;
    f.recordCount = reply.memoryRecordCount;
    // As the memory gauge: whole percent, in 64 bits.
    f.memoryPercent = int(qint64(reply.memoryRecordCount) * 100 / RecordCapacity);
    f.remainingSeconds = remainingRecordingSecondsFor(reply.memoryRecordCount);
    f.day = reply.day;
    f.start = reply.startText;
    f.duration = reply.durationField;
    f.startSeconds = reply.startSeconds;
    f.durationSeconds = reply.durationSeconds;
    f.end = durationText(reply.startSeconds + reply.durationSeconds, false);
    return f;
}

QStringList windowLines(const StatusFigures& f)
{
    return {
        QStringLiteral("Fenêtre de mesure :"),          QStringLiteral("  jour    %1").arg(f.day),
        QStringLiteral("  début   %1 TU").arg(f.start), QStringLiteral("  durée   %1").arg(f.duration),
        QStringLiteral("  fin     %1 TU").arg(f.end),
    };
}

QStringList statusLines(const StatusFigures& f, const QString& port)
{
    QStringList lines{
        QStringLiteral("%1 sur le port %2").arg(instrumentCaption(f.instrumentNumber), QDir::toNativeSeparators(port)),
        QStringLiteral("Enregistrements en mémoire : %1").arg(f.recordCount),
        QStringLiteral("Mémoire occupée : %1 %").arg(f.memoryPercent),
        remainingRecordingText(f.remainingSeconds),
    };
    return lines + windowLines(f);
}

QByteArray statusJson(const StatusFigures& f, const QString& port)
{
    const QJsonObject object{
        {QStringLiteral("port"), QDir::toNativeSeparators(port)},
        {QStringLiteral("instrument"), f.instrumentNumber},
        {QStringLiteral("records"), f.recordCount},
        {QStringLiteral("memory_percent"), f.memoryPercent},
        {QStringLiteral("remaining_seconds"), f.remainingSeconds},
        {QStringLiteral("remaining"), durationText(f.remainingSeconds, false)},
        {QStringLiteral("day"), f.day},
        {QStringLiteral("start"), f.start},
        {QStringLiteral("start_seconds"), f.startSeconds},
        {QStringLiteral("duration"), f.duration},
        {QStringLiteral("duration_seconds"), f.durationSeconds},
        {QStringLiteral("end"), f.end},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace kavorn::cli
