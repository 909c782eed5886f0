#pragma once
// Shows the instrument's configuration reply: the comment line of the
// connection panel ("Photomètre n°7"), the memory gauge and texts of the
// "Mémoire" page and the measurement window of the "Fenêtrage" page. Keeps
// the instrument number, the record count for a memory transfer and the
// recording time left; runs the comment line on Timer_Commentaire; writes the
// configuration report at each disconnection.

#include "gui/SharedState.h"
#include "core/session/CommentLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QSlider;
class QTimer;

namespace kavorn {

class ColorProgress;
class WindowEditor;

class ConfigurationView : public QObject {
    Q_OBJECT
public:
    ConfigurationView(QWidget& form, SharedState& state, WindowEditor& editor, QObject* parent = nullptr);

    // A packet that arrived while a configuration reply was awaited. A reply
    // that cannot be read whole changes nothing on screen; the comment line
    // says so and the next packet is again taken for a reply.
    void HandleConfigurationReply(const QByteArray& packet);

    // One tick of the comment line (every 500 ms once a reply has been shown).
    void Timer_CommentaireTimer();

    // Writes "KAVORNnnn_CONF.txt" in the current directory from the texts on
    // screen. Returns an empty text, or a French sentence saying what failed.
    QString WriteConfigurationReport();

    // Records in the instrument's memory, from the last reply.
    qint32 MemoryRecordCount() const { return m_memoryRecordCount; }

    // Shows a red message on the comment line, with `detail` as its tooltip,
    // for WarningTicks ticks before the line goes back to its usual messages.
    void ShowCommentWarning(const QString& caption, const QString& detail);
    static constexpr int WarningTicks = 6;

private:
    void showComment(const CommentText& text);

    SharedState& m_state;
    WindowEditor& m_editor;

    QLabel* m_comment;
    ColorProgress* m_gauge;
    QLabel* m_remainingLabel;
    QLabel* m_countLabel;
    QLabel* m_dayLabel;
    QLineEdit* m_startEdit;
    QSlider* m_startBar;
    QLineEdit* m_durationEdit;
    QSlider* m_durationBar;
    QLabel* m_endLabel;
    QTimer* m_commentTimer;

    qint32 m_memoryRecordCount = 0;
    int m_warningTicksLeft = 0;
};

}  // namespace kavorn
