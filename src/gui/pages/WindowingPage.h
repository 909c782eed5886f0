#pragma once
// "Fenêtrage": the measurement window, a day (Label_JourDesMesures), a start
// in UT (TrackBar_DebutMesures, 0..86399 s) and a duration
// (TrackBar_DureeMesures, 0..16200 s). The two edits only display the track
// bars; any change of their text marks the window as changed. The duration is
// checked against the recording time left in the instrument's memory.

#include "core/protocol/ConfigurationCommand.h"
#include "core/protocol/ConfigurationReply.h"
#include "gui/eclipse/EclipseDialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace kavorn {

class ArrowButton;
class InstrumentSession;
class Prompts;

class WindowingPage : public QWidget {
    Q_OBJECT
public:
    WindowingPage(InstrumentSession& session, Prompts& prompts, QWidget* parent);

    // Shows the window of a configuration reply.
    void showConfiguration(const ConfigurationReply& reply);
    // Sends the window on screen to the instrument. The texts are checked
    // first: a text the instrument would not read sends nothing.
    void writeConfiguration();
    // Back to the idle texts after a disconnection.
    void resetDisplay();

    // The editor's setters, as the day picker and the track bars set the
    // window: a new day marks the window as changed, the start and the
    // duration go through their track bars (the duration's capacity test
    // included).
    void setDay(const QDate& day);
    void setStartSeconds(qint32 seconds);
    void setDurationSeconds(qint32 seconds);

    // Opens the eclipse dialog ("Éclipse…"); its "Appliquer" sets the window.
    void openEclipseDialog();
    // The dialog while it is open, else nullptr.
    EclipseDialog* eclipseDialog() const { return m_eclipseDialog; }

    // The window as the page shows it.
    MeasurementWindowTexts windowTexts() const;
    QString endText() const;

    // The seven-digit memory field sent in every write (DefaultMemoryField).
    void setMemoryField(const QString& field) { m_memoryField = field; }

    // The PC's date, where the day picker opens; tests may replace it.
    std::function<QDate()> today;

signals:
    // The window on screen differs from the instrument's.
    void windowChanged();
    // The window on screen was sent to the instrument.
    void windowWritten();
    // The duration was checked against the recording time left.
    void durationChecked(bool fits);
    // A write was refused (nothing sent); `reason` says why.
    void writeRefused(const QString& caption, const QString& reason);

private:
    void buildControls();
    void chooseDay();
    void followStart();
    void followDuration();
    void step(QSlider* bar, int delta);
    void updateEndLabel();
    // A value received from the instrument that its track bar cannot hold is
    // shown as received, in red, and blocks the write until the user sets it.
    void markNotUnderstood(QLineEdit* edit, QString& mark, const QString& received);
    void markUnderstood(QLineEdit* edit, QString& mark, const QColor& colour);
    void markDayUnderstood();

    InstrumentSession& m_session;
    Prompts& m_prompts;
    QString m_memoryField;

    QPushButton* m_dayButton = nullptr;
    QLabel* m_dayLabel = nullptr;
    ArrowButton* m_startLeft = nullptr;
    QSlider* m_startBar = nullptr;
    ArrowButton* m_startRight = nullptr;
    QLineEdit* m_startEdit = nullptr;
    ArrowButton* m_durationLeft = nullptr;
    QSlider* m_durationBar = nullptr;
    ArrowButton* m_durationRight = nullptr;
    QLineEdit* m_durationEdit = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_capacityLabel = nullptr;
    QPushButton* m_eclipseButton = nullptr;
    // Set back to nullptr by Qt when the dialog closes (it deletes itself).
    QPointer<EclipseDialog> m_eclipseDialog;
    // The received day, start or duration text while it is not understood; empty otherwise.
    QString m_dayNotUnderstood;
    QString m_startNotUnderstood;
    QString m_durationNotUnderstood;
};

}  // namespace kavorn
