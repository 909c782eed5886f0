/*
 * Lets the user set the day, start and duration of the measurements, and exchanges them with the
 * instrument. The sliders hold the times: a move updates the seconds, the edit and the end label,
 * and the changed edit text clears ConfigurationUnchanged in the shared state. The day comes from
 * a calendar dialog and lives in its label. A write takes the texts on screen, checks them and
 * sends them, while a read only sends the request.
 */
#include "gui/pages/WindowEditor.h"

#include "core/protocol/Commands.h"
#include "core/protocol/ConfigurationCommand.h"
#include "core/protocol/TimeTexts.h"
#include "core/link/SerialLink.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <exception>

namespace kavorn {

CalendarDialog::CalendarDialog(QWidget* parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this)), m_date(2010, 3, 31)
{
    setObjectName(QStringLiteral("CalendarDialog"));
    setWindowTitle(QStringLiteral("Jour des mesures"));
    setModal(true);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    m_calendar->setSelectedDate(m_date);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click or Enter on a day confirms it, through the same accept as the OK button.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    // The one place where the user's choice reaches m_date. Clicking through the days changes the
    // calendar alone, so a cancelled dialog still returns the date given to setDate.
    connect(this, &QDialog::accepted, this, [this] { m_date = m_calendar->selectedDate(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(buttons);
}

// Sets both the day shown and the answer for a cancelled dialog.
void CalendarDialog::setDate(const QDate& date)
{
    m_date = date;
    m_calendar->setSelectedDate(date);
}

// Finds its controls in the form by object name, so the pages must be built before the editor. The
// names in these calls must match those given to the controls.
WindowEditor::WindowEditor(QWidget& form, SharedState& state, SerialLink& link, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_link(link),
      m_dayLabel(RequiredControl<QLabel>(form, "Label_JourDesMesures")),
      m_startBar(RequiredControl<QSlider>(form, "TrackBar_DebutMesures")),
      m_durationBar(RequiredControl<QSlider>(form, "TrackBar_DureeMesures")),
      m_startEdit(RequiredControl<QLineEdit>(form, "Edit_DebutMesures")),
      m_durationEdit(RequiredControl<QLineEdit>(form, "Edit_DureeMesures")),
      m_endLabel(RequiredControl<QLabel>(form, "Label_FinMesures")),
      m_capacityLabel(RequiredControl<QLabel>(form, "Label_CapaciteMemoire")),
      m_calendar(form.findChild<CalendarDialog*>(QStringLiteral("CalendarDialog"))),
      m_memoryField(QString::fromLatin1(DefaultMemoryField))
{
    // A dialog already in the form is used again. A new one becomes a child of the form, which
    // deletes it, and a later search by name finds it.
    if (m_calendar == nullptr)
        m_calendar = new CalendarDialog(&form);

    // The result of exec is not needed: date() gives the picked day after OK and the day passed in
    // after a cancel, which is today for Button_JourDesMesuresClick.
    chooseDay = [this](const QDate& day) {
        m_calendar->setDate(day);
        m_calendar->exec();
        return m_calendar->date();
    };
    today = [] { return QDate::currentDate(); };

    connect(RequiredControl<QAbstractButton>(form, "SpeedButton_LireConfiguration"), &QAbstractButton::clicked,
            this, &WindowEditor::SpeedButton_LireConfigurationClick);
    connect(RequiredControl<QAbstractButton>(form, "SpeedButton_EcrireConfiguration"), &QAbstractButton::clicked,
            this, &WindowEditor::SpeedButton_EcrireConfigurationClick);
    connect(RequiredControl<QAbstractButton>(form, "Button_JourDesMesures"), &QAbstractButton::clicked, this,
            &WindowEditor::Button_JourDesMesuresClick);

    connect(m_startBar, &QSlider::valueChanged, this, &WindowEditor::TrackBar_DebutMesuresChange);
    connect(m_durationBar, &QSlider::valueChanged, this, &WindowEditor::TrackBar_DureeMesuresChange);

    connect(RequiredControl<QAbstractButton>(form, "Arrow_GaucheDebutMesures"), &QAbstractButton::clicked, this,
            &WindowEditor::Arrow_GaucheDebutMesuresClick);
    connect(RequiredControl<QAbstractButton>(form, "Arrow_DroiteDebutMesures"), &QAbstractButton::clicked, this,
            &WindowEditor::Arrow_DroiteDebutMesuresClick);
    connect(RequiredControl<QAbstractButton>(form, "Arrow_GaucheDureeMesures"), &QAbstractButton::clicked, this,
            &WindowEditor::Arrow_GaucheDureeMesuresClick);
    connect(RequiredControl<QAbstractButton>(form, "Arrow_DroiteDureeMesures"), &QAbstractButton::clicked, this,
            &WindowEditor::Arrow_DroiteDureeMesuresClick);

    // The edits show the track bars and take no typing, deleting or pasting.
    m_startEdit->setReadOnly(true);
    m_durationEdit->setReadOnly(true);
    // textChanged comes only with a real change of text, typed or set.
    connect(m_startEdit, &QLineEdit::textChanged, this, &WindowEditor::Edit_DebutMesuresChange);
    connect(m_durationEdit, &QLineEdit::textChanged, this, &WindowEditor::Edit_DureeMesuresChange);
}

// The framing and the session mode are set before the request goes out, so that the reply meets
// them already in place.
void WindowEditor::SpeedButton_LireConfigurationClick()
{
    m_link.setFraming(TextReplyFraming());
    m_state.SessionMode = ModeConfiguration;
    m_link.SendText(cmd::ConfigurationRequest);
}

void WindowEditor::SpeedButton_EcrireConfigurationClick()
{
    m_link.setFraming(TextReplyFraming());
    // Built from the texts on screen rather than from the stored seconds, so what is checked and
    // sent is what the user sees.
    const MeasurementWindowTexts window{m_dayLabel->text(), m_startEdit->text(), m_durationEdit->text()};
    const QString problem = CheckConfigurationTexts(m_memoryField, window);
    // An empty text from the check means there is no problem. A refusal returns early and leaves
    // ConfigurationUnchanged as it was, so the edits still count as not written.
    if (!problem.isEmpty()) {
        emit commentWarning(QStringLiteral("Configuration non envoyée"), problem);
        return;
    }
    if (!m_link.Active()) {
        emit commentWarning(QStringLiteral("Configuration non envoyée"),
                            QStringLiteral("Le photomètre n'est pas connecté."));
        return;
    }
    try {
        m_link.SendText(ConfigurationCommand(m_state.InstrumentNumber, m_memoryField, window));
    } catch (const std::exception&) {
        // The link reports a lost port by itself; the write is not retried.
    }
    m_state.ConfigurationUnchanged = true;
}

void WindowEditor::Button_JourDesMesuresClick()
{
    const QString text = InstrumentDayText(chooseDay(today()));
    // Must come before setText, which would make the two texts equal. The day is marked as changed
    // here because a label, unlike the edits, has no textChanged signal. Picking the same day
    // again leaves the mark alone.
    if (text != m_dayLabel->text())
        m_state.ConfigurationUnchanged = false;
    m_dayLabel->setText(text);
}

void WindowEditor::TrackBar_DebutMesuresChange()
{
    m_windowStartSeconds = m_startBar->value();
    // A new text fires textChanged, which marks the configuration as changed; the same text fires
    // nothing, so running this twice is harmless.
    m_startEdit->setText(DurationText(m_windowStartSeconds, false));
    updateEndLabel();
}

void WindowEditor::TrackBar_DureeMesuresChange()
{
    // Equal still fits: with 3600 s left, 3600 passes, while 3601 shows the capacity label, clears
    // DurationFits and sets the countdown to 6. The duration is not cut back. A later change of
    // the remaining time counts the next time this method runs.
    const bool fits = m_durationBar->value() <= m_state.RemainingRecordingSeconds;
    m_capacityLabel->setVisible(!fits);
    m_state.DurationFits = fits;
    m_state.CommentCountdown = fits ? 0 : 6;

    m_windowDurationSeconds = m_durationBar->value();
    m_durationEdit->setText(DurationText(m_windowDurationSeconds, false));
    updateEndLabel();
}

// With both sliders at their upper ends, 86399 + 16200 = 102599 s, shown as 28 h 29 min 59 s
// rather than wrapped to the next day.
void WindowEditor::updateEndLabel()
{
    // The plain sum: a window that runs past midnight ends at "Fin 28:29:59 TU".
    m_endLabel->setText(QStringLiteral("Fin ") + DurationText(m_windowStartSeconds + m_windowDurationSeconds, false)
                        + QStringLiteral(" TU"));
}

void WindowEditor::step(QSlider* bar, int delta)
{
    // The slider limits the value to its range and signals only a real change. At 86399, one step
    // up stays at 86399 without a signal, and the direct call below still refreshes the texts.
    // After an ordinary step the handler runs a second time with the same value.
    bar->setValue(bar->value() + delta);
    if (bar == m_startBar)
        TrackBar_DebutMesuresChange();
    else
        TrackBar_DureeMesuresChange();
}

void WindowEditor::Arrow_GaucheDebutMesuresClick() { step(m_startBar, -1); }
void WindowEditor::Arrow_DroiteDebutMesuresClick() { step(m_startBar, +1); }
void WindowEditor::Arrow_GaucheDureeMesuresClick() { step(m_durationBar, -1); }
void WindowEditor::Arrow_DroiteDureeMesuresClick() { step(m_durationBar, +1); }

// The edits are read-only, so this runs when code sets a different text, as the slider handlers
// do.
void WindowEditor::Edit_DebutMesuresChange() { m_state.ConfigurationUnchanged = false; }
void WindowEditor::Edit_DureeMesuresChange() { m_state.ConfigurationUnchanged = false; }

}  // namespace kavorn
