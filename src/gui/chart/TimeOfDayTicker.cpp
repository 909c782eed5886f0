#include "gui/chart/TimeOfDayTicker.h"

#include "core/files/TimeAxis.h"

#include <cmath>

namespace kavorn {

TimeOfDayTicker::TimeOfDayTicker()
{
    // The finest unit the steps go down to.
    setTimeFormat(QStringLiteral("%h:%m:%s.%z"));
}

QString TimeOfDayTicker::labelFor(double seconds, double step)
{
    // "hh:mm:ss.zzz", cut after the last figure that changes from one mark
    // to the next. Marks are whole multiples of the step, so rounding to the
    // millisecond first leaves nothing that the cut would hide.
    const QString full = timeOfDayText(seconds);
    int length = 12;  // hh:mm:ss.zzz
    if (step >= 60 - 1e-6)
        length = 5;  // hh:mm
    else if (step >= 1 - 1e-6)
        length = 8;  // hh:mm:ss
    else if (step >= 0.1 - 1e-9 && std::abs(step * 10 - std::round(step * 10)) < 1e-6)
        length = 10;  // hh:mm:ss.z
    else if (step >= 0.01 - 1e-9 && std::abs(step * 100 - std::round(step * 100)) < 1e-6)
        length = 11;  // hh:mm:ss.zz
    return full.left(length);
}

double TimeOfDayTicker::getTickStep(const QCPRange& range)
{
    m_step = QCPAxisTickerTime::getTickStep(range);
    // Its steps of two and a half seconds or minutes would put marks between
    // the whole seconds or minutes their labels show ("18:00:02" for
    // 18:00:02.5): two instead.
    if (std::abs(m_step - 2.5) < 1e-9)
        m_step = 2;
    else if (std::abs(m_step - 150) < 1e-9)
        m_step = 120;
    return m_step;
}

QString TimeOfDayTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return labelFor(tick, m_step);
}

}  // namespace kavorn
