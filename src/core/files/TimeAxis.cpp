/*
 * Converts between stamps in hundredths, times of day in milliseconds and seconds on an axis that
 * can run past midnight. axisSpanOf measures the stretch a sequence covers, and placeTimeOfDay and
 * placeInterval use that span to choose the day a time of day belongs to. timeOfDayOf goes the
 * other way and drops the day. No state is kept between calls.
 */
#include "core/files/TimeAxis.h"

#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

#include <QTime>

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
    // Rounding comes before the remainder, so 86399.9996 s becomes 86400000 ms and wraps to
    // 00:00:00.000 instead of leaving QTime's range.
    qint64 ms = std::llround(seconds * 1000.0) % MillisecondsPerDay;
    // The C++ remainder keeps the sign of the dividend: -1 s gives -1000 ms, which becomes
    // 86399000, or 23:59:59.000.
    if (ms < 0)
        ms += MillisecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ms)).toString(QStringLiteral("HH:mm:ss.zzz"));
}

void writeStampTime(char* out, qint32 stamp)
{
    // Holds for 0 to 99 only, hence the need for a stamp of the day. For 4530678 the parts are 12,
    // 35, 06 and 78, written "12:35:06.780".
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

namespace {

// Milliseconds of ".f", ".ff" or ".fff" (or with ","); the empty text is 0.
std::optional<int> fractionMilliseconds(QStringView fraction)
{
    if (fraction.isEmpty())
        return 0;
    if (fraction.size() < 2 || fraction.size() > 4
        || (fraction[0] != QLatin1Char('.') && fraction[0] != QLatin1Char(',')))
        return std::nullopt;
    int ms = 0;
    // Always runs over three places, taking missing figures as 0, so ".5" gives 500 and ",25"
    // gives 250.
    for (qsizetype k = 1; k < 4; ++k) {
        const bool given = k < fraction.size();
        const QChar figure = given ? fraction[k] : QLatin1Char('0');
        if (figure < QLatin1Char('0') || figure > QLatin1Char('9'))
            return std::nullopt;
        ms = ms * 10 + (figure.unicode() - '0');
    }
    return ms;
}

}  // namespace

std::optional<qint32> timeOfDayFromText(QStringView text)
{
    // A spreadsheet may drop the hour's leading zero: "9:05:00".
    if (text.size() > 1 && text[1] == QLatin1Char(':'))
        return timeOfDayFromText(QString(QLatin1Char('0')).append(text));
    // The length test must come first: the indexing here and sliced(8) below need those characters
    // to exist.
    if (text.size() < 8 || text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':'))
        return std::nullopt;
    const std::optional<int> hours = twoDigitsAt(text, 0);
    const std::optional<int> minutes = twoDigitsAt(text, 3);
    const std::optional<int> seconds = twoDigitsAt(text, 6);
    const std::optional<int> ms = fractionMilliseconds(text.sliced(8));
    if (!hours || !minutes || !seconds || !ms)
        return std::nullopt;
    // The digit pairs may still be out of range, such as hour 24 or minute 60; QTime's validity
    // check turns those down.
    const QTime time(*hours, *minutes, *seconds, *ms);
    if (!time.isValid())
        return std::nullopt;
    return time.msecsSinceStartOfDay();
}

std::optional<AxisSpan> axisSpanOf(std::span<const qint32> stamps)
{
    std::optional<AxisSpan> span;
    // Takes the minimum and maximum rather than the first and last positions, because a clock set
    // back makes positions go backwards within a sequence.
    placeOnTimeAxis(stamps, [&](qsizetype, double key) {
        if (!span)
            span = AxisSpan{key, key};
        span->first = std::min(span->first, key);
        span->last = std::max(span->last, key);
    });
    return span;
}

namespace {

// Milliseconds since the midnight that opens the sequence's axis. Kept as a
// whole number until the one division that gives seconds: (day * 86400000 +
// ms) / 1000 is the same double as the stamps' (day * 8640000 + stamp) / 100
// for ms = 10 * stamp, both being the correctly rounded value of one ratio.
qint64 axisMilliseconds(qint64 milliseconds, const AxisSpan& span)
{
    const auto firstDay = static_cast<qint64>(std::floor(span.first / SecondsPerDay));
    const auto lastDay = static_cast<qint64>(std::floor(span.last / SecondsPerDay));
    qint64 best = milliseconds + firstDay * MillisecondsPerDay;
    double bestDistance = std::numeric_limits<double>::infinity();
    // One day more on either side is tried because the nearest instant can lie outside the days
    // touched. For a span of 600 to 3600 s, 23:50 is 82200 s away on day 0 but only 1200 s away on
    // the day before, at -600 s.
    for (qint64 day = firstDay - 1; day <= lastDay + 1; ++day) {
        const qint64 at = milliseconds + day * MillisecondsPerDay;
        const double seconds = double(at) / 1000.0;
        const double distance =
            seconds < span.first ? span.first - seconds : (seconds > span.last ? seconds - span.last : 0.0);
        // The strict comparison keeps the earliest day on a tie, so a time of day that occurs
        // twice within a long span resolves to its first occurrence.
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

double placeTimeOfDay(qint64 milliseconds, const AxisSpan& span)
{
    return double(axisMilliseconds(milliseconds, span)) / 1000.0;
}

AxisInterval placeInterval(qint64 from, qint64 to, const AxisSpan& span)
{
    // Only the start is matched to a day. Placing the end on its own could put it on another day,
    // even before the start.
    const qint64 start = axisMilliseconds(from, span);
    qint64 length = (to - from) % MillisecondsPerDay;
    if (length < 0)
        length += MillisecondsPerDay;
    return {double(start) / 1000.0, double(start + length) / 1000.0};
}

qint32 timeOfDayOf(double axisSeconds)
{
    // As in timeOfDayText, rounding precedes the remainder: 86399.996 s rounds up to a full day
    // and gives 0, keeping the result a valid stamp of the day.
    auto hundredths = static_cast<qint64>(std::llround(axisSeconds * RecordsPerSecond)) % StampsPerDay;
    if (hundredths < 0)
        hundredths += StampsPerDay;
    return static_cast<qint32>(hundredths);
}

}  // namespace kavorn
