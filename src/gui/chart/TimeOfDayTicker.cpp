#include "gui/chart/TimeOfDayTicker.h"

#include "core/files/TimeAxis.h"

namespace kavorn {

TimeOfDayTicker::TimeOfDayTicker()
{
    setTimeFormat(QStringLiteral("%h:%m:%s.%z"));
}

QString TimeOfDayTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return timeOfDayText(tick);
}

}  // namespace kavorn
