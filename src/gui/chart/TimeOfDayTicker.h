#pragma once
// Time-of-day marks for an axis in seconds since midnight, written across
// the axis and only as finely as the marks are apart: "19:00" for marks
// minutes apart (or more), "19:00:30" for marks seconds apart, fractions of
// a second only for marks closer than a second. Every chart of light
// against time reads its time axis through this one ticker; the steps are
// those of QCPAxisTickerTime (hours down to milliseconds), but for its
// half-unit steps of 2.5 s and 2.5 min, whose marks a label would misplace.

#include <QLocale>
#include <QString>

#include <qcustomplot.h>

namespace kavorn {

class TimeOfDayTicker : public QCPAxisTickerTime {
public:
    TimeOfDayTicker();

    // The mark at `seconds` on an axis whose marks are `step` seconds apart.
    // Hours are taken modulo 24: past midnight a sequence reads 00:00 again.
    static QString labelFor(double seconds, double step);

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    double m_step = 1;  // of the marks being labelled
};

}  // namespace kavorn
