#pragma once
// Time of day of the instrument's time stamps, as plotted on the viewer's
// time axis. A stamp counts hundredths of a second since midnight (universal
// time); the axis carries seconds since the midnight that opens the sequence.

#include "core/protocol/SessionTypes.h"

#include <QString>
#include <QtGlobal>

namespace kavorn {

inline constexpr double SecondsPerDay = 86400.0;

// Seconds since midnight of a time stamp: 15000 -> 150.0.
double stampToSeconds(qint64 stamp);

// "hh:mm:ss.zzz" of a time in seconds, rounded to the millisecond. Hours are
// taken modulo 24, so a sequence that runs past midnight reads 00:00:00.000
// again after 23:59:59.990. Negative times count back from midnight.
QString timeOfDayText(double seconds);

// Turns the stamps of one sequence, in file order, into axis positions. The
// instrument's clock starts again at 0 at midnight: each stamp is placed in
// the day that puts it nearest to the previous measure, so a sequence
// recorded across midnight stays one continuous curve.
class TimeKeyMaker
{
public:
    double next(qint32 stamp)
    {
        qint64 position = m_dayOffset + stamp;
        if (m_started) {
            if (position < m_previous - HalfDay) [[unlikely]]
                m_dayOffset += Day;
            else if (position > m_previous + HalfDay && m_dayOffset > 0) [[unlikely]]
                m_dayOffset -= Day;
            position = m_dayOffset + stamp;
        }
        m_previous = position;
        m_started = true;
        return static_cast<double>(position) / StampsPerSecond;
    }

private:
    static constexpr qint64 Day = StampsPerDay;
    static constexpr qint64 HalfDay = Day / 2;
    static constexpr double StampsPerSecond = RecordsPerSecond;
    qint64 m_dayOffset = 0;  // in stamps, a whole number of days
    qint64 m_previous = 0;   // previous position, in stamps
    bool m_started = false;
};

}  // namespace kavorn
