#pragma once
// The measurement-window editor of the "Fenêtrage" page and the two speed
// buttons of the connection panel that read the instrument's configuration
// and write the edited window back to it.
//
// The window is a day (the caption of Label_JourDesMesures), a start in UT
// (TrackBar_DebutMesures, 0..86399 s) and a duration (TrackBar_DureeMesures,
// 0..16200 s). The two edits only display the track bars; any change of their
// text marks the configuration as changed. The duration is checked against
// the recording time left in the instrument's memory.

#include "gui/RequiredControl.h"
#include "gui/SharedState.h"

#include <QDate>
#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QSlider;

namespace kavorn {

class SerialLink;

// Date picker titled "Jour des mesures" with "OK" and "Annuler". Its date
// changes only when the user confirms.
class CalendarDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalendarDialog(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date);

private:
    QCalendarWidget* m_calendar;
    QDate m_date;
};

class WindowEditor : public QObject {
    Q_OBJECT
public:
    WindowEditor(QWidget& form, SharedState& state, SerialLink& link, QObject* parent = nullptr);

    // Asks the instrument for its configuration ("$C?\r\n"); the reply is
    // shown by the configuration view. Also run 3 s after a memory erase.
    void SpeedButton_LireConfigurationClick();
    // Sends the window on screen to the instrument. The texts are checked
    // first: a text the instrument would not read sends nothing.
    void SpeedButton_EcrireConfigurationClick();
    // Lets the user pick the day; cancelling picks today.
    void Button_JourDesMesuresClick();

    // Follow the track bars: edits, end label and the capacity test.
    void TrackBar_DebutMesuresChange();
    void TrackBar_DureeMesuresChange();

    // One-second steps.
    void Arrow_GaucheDebutMesuresClick();
    void Arrow_DroiteDebutMesuresClick();
    void Arrow_GaucheDureeMesuresClick();
    void Arrow_DroiteDureeMesuresClick();

    // Change marks of the two edits.
    void Edit_DebutMesuresChange();
    void Edit_DureeMesuresChange();

    qint32 WindowStartSeconds() const { return m_windowStartSeconds; }
    qint32 WindowDurationSeconds() const { return m_windowDurationSeconds; }

    // The seven-digit memory field sent in every write (DefaultMemoryField).
    QString memoryField() const { return m_memoryField; }
    void setMemoryField(const QString& field) { m_memoryField = field; }

    // Shows the day picker opened on `today` and returns the date it ends on.
    // Defaults to CalendarDialog; tests replace it.
    std::function<QDate(const QDate& today)> chooseDay;
    // The PC's date; tests may replace it.
    std::function<QDate()> today;

signals:
    // Something the comment line must say for a moment (a refused write).
    void commentWarning(const QString& caption, const QString& detail);

private:
    void step(QSlider* bar, int delta);
    void updateEndLabel();

    SharedState& m_state;
    SerialLink& m_link;

    QLabel* m_dayLabel;
    QSlider* m_startBar;
    QSlider* m_durationBar;
    QLineEdit* m_startEdit;
    QLineEdit* m_durationEdit;
    QLabel* m_endLabel;
    QLabel* m_capacityLabel;
    CalendarDialog* m_calendar;

    qint32 m_windowStartSeconds = 0;
    qint32 m_windowDurationSeconds = 0;
    QString m_memoryField;
};

}  // namespace kavorn
