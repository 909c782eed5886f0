#include "core/files/TimeAxis.h"

#include "core/protocol/SessionTypes.h"

#include <cmath>

namespace kavorn {

double stampToSeconds(qint64 stamp)
{
    return static_cast<double>(stamp) / RecordsPerSecond;
}

QString timeOfDayText(double seconds)
{
    if (!std::isfinite(seconds))
        return QString();
    constexpr qint64 MillisecondsPerDay = 86400000;
    qint64 ms = std::llround(seconds * 1000.0) % MillisecondsPerDay;
    if (ms < 0)
        ms += MillisecondsPerDay;
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 % 60;
    const qint64 secs = ms / 1000 % 60;
    const qint64 millis = ms % 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

void writeStampTime(char* out, qint32 stamp)
{
    const auto two = [](char* at, qint32 v) {
        at[0] = char('0' + v / 10);
        at[1] = char('0' + v % 10);
    };
    const qint32 hundredths = stamp % 100;
    const qint32 seconds = stamp / 100;
    two(out, seconds / 3600);
    out[2] = ':';
    two(out + 3, seconds / 60 % 60);
    out[5] = ':';
    two(out + 6, seconds % 60);
    out[8] = '.';
    two(out + 9, hundredths);
    out[11] = '0';
}

}  // namespace kavorn
