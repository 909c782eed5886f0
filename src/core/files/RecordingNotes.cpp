/*
 * Converts note times between hundredths, text and the milliseconds that the time axis works in.
 */
#include "core/files/RecordingNotes.h"

#include "core/protocol/SessionTypes.h"

#include <QTime>

namespace kavorn {

namespace {

constexpr qint32 MillisecondsPerStamp = 1000 / RecordsPerSecond;

}  // namespace

QString noteTimeText(qint32 hundredths)
{
    // 3690050 gives "10:15:00.50". Outside one day the QTime is invalid and its text empty.
    const QTime time = QTime::fromMSecsSinceStartOfDay(hundredths * MillisecondsPerStamp);
    QString text = time.toString(QStringLiteral("HH:mm:ss"));
    if (const qint32 cs = hundredths % RecordsPerSecond; cs != 0)
        text += QStringLiteral(".%1").arg(cs, 2, 10, QLatin1Char('0'));
    return text;
}

std::optional<qint32> noteTimeFromText(QStringView text)
{
    const std::optional<qint32> ms = timeOfDayFromText(text);
    // A time between two hundredths is refused, not rounded, so a time read is written back
    // unchanged.
    if (!ms || *ms % MillisecondsPerStamp != 0)
        return std::nullopt;
    return *ms / MillisecondsPerStamp;
}

PlacedNote placeNote(const RecordingNote& note, const AxisSpan& span)
{
    const qint64 start = qint64(note.start) * MillisecondsPerStamp;
    const qint64 end = qint64(note.end.value_or(note.start)) * MillisecondsPerStamp;
    return placeInterval(start, end, span);
}

}  // namespace kavorn
