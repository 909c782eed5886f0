#pragma once
// Time-of-day marks "hh:mm:ss.zzz" for an axis in seconds since midnight;
// the steps are those of QCPAxisTickerTime (hours down to milliseconds).

#include <QLocale>
#include <QString>

#include <qcustomplot.h>

namespace kavorn {

class TimeOfDayTicker : public QCPAxisTickerTime {
public:
    TimeOfDayTicker();
    QString labelFor(double seconds) { return getTickLabel(seconds, QLocale::c(), QLatin1Char('g'), 0); }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
};

}  // namespace kavorn
