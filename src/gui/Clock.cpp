#include "gui/Clock.h"

#include "core/protocol/FrenchDate.h"
#include "gui/Look.h"

#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

namespace kavorn {

Clock::Clock(QLabel* time, QLabel* mark, QLabel* date, QTimer* timer, QObject* parent)
    : QObject(parent), m_time(time), m_mark(mark), m_date(date)
{
    connect(timer, &QTimer::timeout, this, &Clock::tick);
}

QString longTimeText(const QTime& time, const QLocale& locale)
{
    // The system's long time format without its time-zone name, which the
    // panel has no room for: for French settings 14:05:09.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return locale.toString(time, format.trimmed());
}

void Clock::showNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_time->setText(longTimeText(now.time()));
    m_date->setText(frenchDateText(now.date()));
}

void Clock::tick()
{
    look::setTextColor(m_time, look::clGray);
    m_mark->setText(QStringLiteral("PC"));
    showNow();
}

}  // namespace kavorn
