#pragma once
// "Acquisition": the two acquisition kinds, the red button that starts and
// stops the readings, the last reading, the chart and the live log.
//
// Readings come from the session; they wait in a small list until the
// chart's next beat, when the chart takes them all and the value labels show
// the last one: nothing is formatted or drawn once per reading. The log box opens the session's live log in a
// file the user chooses; it is closed when unticked, when the continuous
// kind is chosen, and at disconnection.

#include "core/base/Result.h"
#include "core/protocol/AcquisitionPacket.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QCustomPlot;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kavorn {

class ChartFeed;
class InstrumentSession;
class Prompts;
class RedButton;

class AcquisitionPage : public QWidget {
    Q_OBJECT
public:
    AcquisitionPage(InstrumentSession& session, Prompts& prompts, QWidget* parent);

    // Closes the live log if it is open and unticks its box. Returns a French
    // text when the last readings could not be written, else an empty text.
    Result<> closeLiveLog();
    // Back to no acquisition kind, no red button, an empty chart.
    void resetDisplay();

    ChartFeed& chartFeed() { return *m_chartFeed; }

private:
    void buildControls();
    void takeReading(const AcquisitionReading& reading);
    // Hands the waiting readings to the chart and shows the last one.
    void showWaitingReadings();
    void clearChart();
    void showRejectedCount();
    void chooseContinuous();
    void chooseCommanded();
    void logBoxToggled();
    void pressRedButton();
    void stopLogAfterFailure(const QString& text);
    void report(const Result<>& result);

    InstrumentSession& m_session;
    Prompts& m_prompts;

    QRadioButton* m_continuous = nullptr;
    QRadioButton* m_commanded = nullptr;
    QCheckBox* m_logBox = nullptr;
    RedButton* m_redButton = nullptr;
    QLabel* m_stampLabel = nullptr;
    QLabel* m_lightLabel = nullptr;
    QLabel* m_rejectedLabel = nullptr;  // readings left out since the connection
    QCustomPlot* m_chart = nullptr;
    QPushButton* m_clearButton = nullptr;
    ChartFeed* m_chartFeed = nullptr;
    std::vector<AcquisitionReading> m_waitingReadings;  // since the chart's last beat
};

}  // namespace kavorn
