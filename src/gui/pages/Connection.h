#pragma once
// Finding the instrument and disconnecting from it. A click on the
// connection button lists the serial ports that open, then probes them one
// per timer tick: the candidate is opened and, if its CTS line is on, sent the
// probe; the first port whose greeting arrives stays open and is asked for
// the instrument's configuration. A second click disconnects.

#include "gui/SharedState.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace kavorn {

class ColorProgress;
class SerialLink;

class Connection : public QObject {
    Q_OBJECT
public:
    // What the disconnection asks of the other parts of the window.
    struct Hooks {
        // Writes the configuration report; returns an error text, or empty.
        std::function<QString()> writeConfigurationReport;
        std::function<void()> resetDisplay;
        // Closes the live log if open; returns an error text, or empty.
        std::function<QString()> closeLiveLog;
        std::function<void(const QString&)> showError;
    };

    Connection(QWidget& form, SharedState& state, SerialLink& link, Hooks hooks);

    void BitBtn_ConnexionClick();
    void Timer_ConnexionTimer();
    void BuildPortCandidates();
    // A packet that arrived while connecting.
    void GreetingStep(const QByteArray& packet);

    // The system's port names, comma-separated; tests may replace it.
    std::function<QString()> serialPortNames;

    // How many passes over the candidates before giving up.
    static constexpr int MaxProbePasses = 20;
    static const QString NoInstrumentText;

    const QStringList& PortCandidates() const { return m_candidates; }
    int ProbePasses() const { return m_probePasses; }

private:
    void connectStart();
    void disconnect();
    void giveUp();

    QWidget& m_form;
    SharedState& m_state;
    SerialLink& m_link;
    Hooks m_hooks;

    QPushButton* m_button;
    ColorProgress* m_progress;
    QLabel* m_comment;
    QComboBox* m_portList;
    QToolButton* m_readButton;
    QToolButton* m_writeButton;
    QTimer* m_timer;
    QTimer* m_commentTimer;

    QStringList m_candidates;  // ports that opened at the last rebuild
    int m_probeIndex = 0;      // 1-based index of the candidate the next tick probes
    int m_probePasses = 0;
};

}  // namespace kavorn
