/*
 * Builds a modal day picker that keeps two dates: the day clicked in the calendar and the
 * confirmed one in m_date. The OK button and the calendar's own activation both end in accept(),
 * and only then is the clicked day copied to m_date. Cancelling leaves m_date as it was.
 */
#include "gui/CalendarDialog.h"

#include "core/protocol/ConfigurationCommand.h"
#include "gui/ObjectNames.h"
#include "gui/guide/GuideSections.h"
#include "gui/widgets/WindowPlace.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace kavorn {

CalendarDialog::CalendarDialog(QWidget* parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this)), m_date(2010, 3, 31)
{
    guide::setSection(*this, guide::Windowing);
    keepOnScreen(*this);
    setObjectName(names::CalendarDialog);
    setWindowTitle(QStringLiteral("Jour des mesures"));
    setModal(true);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    // Only the days the instrument can hold can be chosen.
    m_calendar->setDateRange(earliestInstrumentDay(), latestInstrumentDay());
    // Selected after the range is set, because narrowing the range can itself move the selection.
    m_calendar->setSelectedDate(m_date);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Qt emits activated on a double click or Enter, so either confirms like OK.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, [this] { m_date = m_calendar->selectedDate(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(buttons);
}

void CalendarDialog::setDate(const QDate& date)
{
    m_date = date;
    m_calendar->setSelectedDate(date);
}

}  // namespace kavorn
