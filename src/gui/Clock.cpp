#include "gui/Clock.h"

#include "core/protocol/FrenchDate.h"
#include "gui/Look.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

namespace kavorn {

Clock::Clock(QWidget& form)
    : QObject(&form),
      m_time(form.findChild<QLabel*>(QStringLiteral("Label_Horloge"))),
      m_mark(form.findChild<QLabel*>(QStringLiteral("Label_TU_PC"))),
      m_date(form.findChild<QLabel*>(QStringLiteral("Label_Date")))
{
    Q_ASSERT(m_time && m_mark && m_date);
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer_Horloge"));
    Q_ASSERT(timer);
    connect(timer, &QTimer::timeout, this, &Clock::Timer_HorlogeTimer);
}

QString LongTimeText(const QTime& time, const QLocale& locale)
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
    m_time->setText(LongTimeText(now.time()));
    m_date->setText(FrenchDateText(now.date()));
}

void Clock::Timer_HorlogeTimer()
{
    look::setTextColor(m_time, look::clGray);
    m_mark->setText(QStringLiteral("PC"));
    showNow();
}

}  // namespace kavorn
