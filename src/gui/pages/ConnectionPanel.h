#pragma once
// Top band of the main window: the connection button and its progress bar,
// the two speed buttons that read and write the instrument's configuration,
// the comment line and the clock.
//
// The button starts the search for the instrument through the session, or
// asks the main window to disconnect. The comment line says which instrument
// is connected and, every 500 ms, whether the measurement window on screen
// was changed, written, or does not fit the memory; warnings stay for a few
// ticks.

#include "core/session/InstrumentSession.h"
#include "gui/pages/CommentLine.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace kavorn {

class Clock;
class ColorProgress;

class ConnectionPanel : public QFrame {
    Q_OBJECT
public:
    // Ticks a warning stays on the comment line.
    static constexpr int WarningTicks = 6;
    static const QString NoInstrumentText;
    // A port greeted but gave no configuration the window can read.
    static const QString RejectedPortText;
    // A port sends the data of a memory dump already under way.
    static const QString BusyPortText;

    ConnectionPanel(InstrumentSession& session, QWidget* parent);

    // The comment line follows the measurement window on screen.
    void windowChanged();
    void windowWritten();
    void durationChecked(bool fits);
    // A configuration reply is on screen: the line shows the instrument, or,
    // while the reply carries an odd value (a record count that is not a
    // number or exceeds the memory, a window field that is not a day or a
    // time), says so in red in its place, the detail as the tooltip.
    void showConfiguration();
    // The caption that stands for the instrument number while the last
    // reply is odd; empty otherwise.
    QString replyWarning() const { return m_replyWarning.caption; }
    // Shows a red message, with `detail` as its tooltip, for WarningTicks ticks.
    void showCommentWarning(const QString& caption, const QString& detail);
    // Back to the disconnected look once the session is closed.
    void showDisconnected();

    const CommentState& commentState() const { return m_commentState; }

signals:
    // The button was clicked while connected or searching.
    void disconnectRequested();
    void readRequested();
    void writeRequested();

private:
    void buildControls();
    void toggleConnection();
    void showSearching();
    void listPorts(const QStringList& names, int candidateCount);
    void showGivenUp();
    void showRejectedPort(const QString& port, const QString& reason);
    void showBusyPort(const QString& port);
    void showConfigurationButtons();
    void tickComment();
    void showComment(const CommentText& text);

    InstrumentSession& m_session;
    CommentState m_commentState;
    int m_warningTicksLeft = 0;
    struct ReplyWarning {
        QString caption;
        QString detail;
    } m_replyWarning;

    QPushButton* m_connectButton = nullptr;
    ColorProgress* m_progress = nullptr;
    QToolButton* m_readButton = nullptr;
    QToolButton* m_writeButton = nullptr;
    QComboBox* m_portList = nullptr;
    QLabel* m_comment = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_clockMark = nullptr;
    QLabel* m_dateLabel = nullptr;
    QTimer* m_commentTimer = nullptr;
    QTimer* m_clockTimer = nullptr;
    Clock* m_clock = nullptr;
};

}  // namespace kavorn
