#pragma once
// Time of day of the instrument's time stamps, as plotted on the viewer's
// time axis. A stamp counts hundredths of a second since midnight (universal
// time); the axis carries seconds since the midnight that opens the sequence.

#include "core/protocol/SessionTypes.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kavorn {

inline constexpr double SecondsPerDay = 86400.0;

// Seconds since midnight of a time stamp: 15000 -> 150.0.
double stampToSeconds(qint64 stamp);

inline constexpr qint64 MillisecondsPerDay = 86400000;

// "hh:mm:ss.zzz" of a time in seconds, rounded to the millisecond. Hours are
// taken modulo 24, so a sequence that runs past midnight reads 00:00:00.000
// again after 23:59:59.990. Negative times count back from midnight.
QString timeOfDayText(double seconds);

// True for a stamp that names a time of the day, 0 to 23:59:59.99. An
// erased memory slot reads 16777215 and is none.
constexpr bool isStampOfDay(qint64 stamp)
{
    return static_cast<quint64>(stamp) < static_cast<quint64>(StampsPerDay);
}

// "hh:mm:ss.zzz" of a stamp of the day (isStampOfDay), written at `out`
// (12 bytes, no terminating zero). Stamps count hundredths: zzz ends in 0.
void writeStampTime(char* out, qint32 stamp);
inline constexpr int StampTimeLength = 12;

// Turns the stamps of one sequence, in file order, into axis positions. The
// instrument's clock starts again at 0 at midnight: a stamp that goes back
// from the late evening to the early morning opens the next day, so a
// sequence recorded across midnight stays one continuous curve. Give it
// stamps of the day only (isStampOfDay).
class TimeKeyMaker {
public:
    // Bounds of a midnight crossing. The instrument writes a measure every
    // hundredth of a second, so a real crossing goes from 23:59:59.99 to
    // 00:00:00.00; four hours on either side still take a crossing across a
    // pause in the recording. A backward jump that starts before 20:00 or
    // ends after 04:00 is a stray stamp (a slot written wrong): it stays in
    // its day, and so does the rest of the sequence.
    static constexpr qint32 LateEvening = 20 * 3600 * RecordsPerSecond;  // 20:00
    static constexpr qint32 EarlyMorning = 4 * 3600 * RecordsPerSecond;  // 04:00

    double next(qint32 stamp)
    {
        if (m_previous >= LateEvening && stamp < EarlyMorning) [[unlikely]]
            m_dayOffset += Day;
        // Back over midnight: a measure of the evening written after the
        // first ones of the morning (or a stray stamp that looked like a
        // crossing) returns to the day before.
        else if (m_previous < EarlyMorning && stamp >= LateEvening && m_dayOffset > 0) [[unlikely]]
            m_dayOffset -= Day;
        m_previous = stamp;
        return static_cast<double>(m_dayOffset + stamp) / StampsPerSecond;
    }

private:
    static constexpr qint64 Day = StampsPerDay;
    static constexpr double StampsPerSecond = RecordsPerSecond;
    qint64 m_dayOffset = 0;            // in stamps, a whole number of days
    qint32 m_previous = EarlyMorning;  // previous stamp; at first neither evening nor morning
};

// What placing the stamps of one sequence on the time axis gave.
struct TimePlacement {
    qsizetype placed = 0;     // stamps of the day, put on the axis
    qsizetype leftOut = 0;    // stamps outside the day, left out
    bool inTimeOrder = true;  // the positions never go back
};

// Places the stamps of the day on the time axis, in order, calling
// put(index of the stamp, seconds) for each; the others are only counted.
template <typename Put>
TimePlacement placeOnTimeAxis(std::span<const qint32> stamps, Put&& put)
{
    TimePlacement result;
    TimeKeyMaker keys;
    double previous = -std::numeric_limits<double>::infinity();
    const auto count = static_cast<qsizetype>(stamps.size());
    for (qsizetype k = 0; k < count; ++k) {
        const qint32 stamp = stamps[k];
        if (!isStampOfDay(stamp)) [[unlikely]] {
            ++result.leftOut;
            continue;
        }
        const double key = keys.next(stamp);
        result.inTimeOrder = result.inTimeOrder && key >= previous;
        previous = key;
        put(k, key);
    }
    result.placed = count - result.leftOut;
    return result;
}

// Places the stamps of the day on the time axis with their lights, in time
// order, calling put(seconds, light) for each: a clock set back while
// recording puts its later readings back in their place, and readings of
// equal times keep their file order. `put` may write over the stamps and
// lights it is given, at or before the reading it is given: those still to
// come have been read already.
template <typename Put>
TimePlacement placeInTimeOrder(std::span<const qint32> stamps, std::span<const qint32> lights, Put&& put)
{
    const TimePlacement placement = placeOnTimeAxis(stamps, [](qsizetype, double) {});
    if (placement.inTimeOrder)
        return placeOnTimeAxis(stamps, [&](qsizetype k, double key) { put(key, lights[k]); });
    std::vector<std::pair<double, qint32>> readings;
    readings.reserve(static_cast<std::size_t>(placement.placed));
    placeOnTimeAxis(stamps, [&](qsizetype k, double key) { readings.emplace_back(key, lights[k]); });
    std::stable_sort(readings.begin(), readings.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, light] : readings)
        put(key, light);
    return placement;
}

// A time of day as people write it: "HH:MM:SS", the hour's leading zero
// left out as a spreadsheet does ("9:05:00"), and a decimal fraction of the
// second of one to three figures after "." or "," ("10:15:00.5",
// "10:15:00,25", "10:15:00.125"). Hours 0 to 23, minutes and seconds 0 to
// 59, nothing around it. Milliseconds since midnight, or nothing.
std::optional<qint32> timeOfDayFromText(QStringView text);

// The stretch of the time axis a sequence covers (seconds since the midnight
// of its first reading's day, past 86400 after a midnight crossing).
struct AxisSpan {
    double first = 0;
    double last = 0;
};

// The span of a sequence's stamps of the day on the time axis; nothing when
// it has none.
std::optional<AxisSpan> axisSpanOf(std::span<const qint32> stamps);

// Where a time of day (milliseconds since midnight) falls on a sequence's
// axis: the instant of the span that has this time of day, or, for a time
// the sequence does not hold, the one of the days it touches that lies
// nearest to it. The position is the very number the sequence's reading of
// that time is placed at, so a reading can be found by equality.
double placeTimeOfDay(qint64 milliseconds, const AxisSpan& span);

// A stretch placed on a sequence's axis; an instant has end == start.
struct AxisInterval {
    double start = 0;
    double end = 0;
};

// The stretch from `from` to `to` (milliseconds since midnight) on a
// sequence's axis: the start is placed, the end follows it by less than a
// day (23:59 to 00:01 lasts two minutes). An end equal to the start gives an
// instant, never a whole day.
AxisInterval placeInterval(qint64 from, qint64 to, const AxisSpan& span);

// The time of day (hundredths, as the stamps) of an axis position, rounded
// to the hundredth.
qint32 timeOfDayOf(double axisSeconds);

}  // namespace kavorn
