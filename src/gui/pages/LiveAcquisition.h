#pragma once
// The acquisition page: the two acquisition kinds, the red button that starts
// and stops the readings, the value labels, the chart and the live log.
//
// The main window builds the controls and hands every packet that arrives in
// ModeCommandedAcquisition or ModeContinuousAcquisition to
// HandleAcquisitionPacket, on the GUI thread, one at a time.

#include "gui/SharedState.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QCheckBox;
class QCustomPlot;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kavorn {

class ChartFeed;
class RedButton;
class SerialLink;
struct AcquisitionReading;

class LiveAcquisition : public QObject {
    Q_OBJECT
public:
    // Buffered log lines reach the disk at least this often.
    static constexpr int LogFlushIntervalMs = 1000;

    // `form` must hold the page's controls under their object names; the
    // object is a child of `form`.
    LiveAcquisition(QWidget& form, SharedState& state, SerialLink& link);

    // One reading from the instrument (6 bytes, the marker removed).
    void HandleAcquisitionPacket(const QByteArray& packet);

    void RadioButton_AcquisitionEnContinuClick();
    void RadioButton_AcquisitionCommandeeClick();
    // Runs whenever the box changes state, by a click or from code.
    void CheckBox_AcquisitionDans1FichierClick();
    void BoutonRougeClick();
    void Button_ClearGraphClick();

    // Closes the live log if it is open and unticks its box; afterwards
    // LiveLogOpen is false and LiveLogFileName empty. Returns a French text
    // when the last readings could not be written, else an empty text.
    QString closeLiveLog();
    // Removes every point of the chart (the value labels keep their texts).
    void clearChart();

    ChartFeed& chartFeed() { return *m_chartFeed; }

    // Replaceable in tests. chooseLogFile returns the chosen path, empty when
    // the dialog is cancelled; showError tells the user of a failure without
    // holding up the readings.
    std::function<QString()> chooseLogFile;
    std::function<void(const QString& title, const QString& text)> showError;

private:
    QString askLogFileName();
    void reportError(const QString& text);
    void stopLogAfterFailure(const QString& text);
    void flushLog();

    QWidget& m_form;
    SharedState& m_state;
    SerialLink& m_link;

    QRadioButton* m_continuous = nullptr;
    QRadioButton* m_commanded = nullptr;
    QCheckBox* m_logBox = nullptr;
    RedButton* m_redButton = nullptr;
    QLabel* m_stampLabel = nullptr;
    QLabel* m_lightLabel = nullptr;
    QCustomPlot* m_chart = nullptr;
    QPushButton* m_clearButton = nullptr;

    ChartFeed* m_chartFeed = nullptr;
    QTimer m_flushTimer;
    QString m_lastLogDirectory;
};

}  // namespace kavorn
