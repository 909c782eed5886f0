/*
 * Decodes a configuration packet and spreads its values over the form's controls and the shared
 * state, from which a timer then keeps the comment line current. Two sources write that line: the
 * caption of each tick, and red warnings that hold the line until their own tick count runs out.
 * The report is built from the control texts, so it gives what the screen shows at that moment.
 * The controls are looked up once and kept as plain pointers, so they must stay alive as long as
 * this object is used.
 */
#include "gui/pages/ConfigurationView.h"

#include "gui/Look.h"
#include "core/protocol/ConfigurationReply.h"
#include "core/files/ConfigurationReport.h"
#include "gui/pages/WindowEditor.h"
#include "gui/widgets/ColorProgress.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>

namespace kavorn {

namespace {

// Top of the comment line while an instrument is connected (36 otherwise).
constexpr int ConnectedCommentTop = 4;

// The return after the switch serves Purple and any value outside the enumeration.
QColor ColourOf(CommentColour colour)
{
    switch (colour) {
    case CommentColour::Red: return look::clRed;
    case CommentColour::Green: return look::clGreen;
    case CommentColour::Purple: break;
    }
    return look::clPurple;
}

}  // namespace

ConfigurationView::ConfigurationView(QWidget& form, SharedState& state, WindowEditor& editor, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_editor(editor),
      m_comment(RequiredControl<QLabel>(form, "Label_Commentaire")),
      m_gauge(RequiredControl<ColorProgress>(form, "ColorProgress_OccupationMemoire")),
      m_remainingLabel(RequiredControl<QLabel>(form, "Label_ResteEnregistrementMemoire")),
      m_countLabel(RequiredControl<QLabel>(form, "Label_NombreEnregistrementsMemoire")),
      m_dayLabel(RequiredControl<QLabel>(form, "Label_JourDesMesures")),
      m_startEdit(RequiredControl<QLineEdit>(form, "Edit_DebutMesures")),
      m_startBar(RequiredControl<QSlider>(form, "TrackBar_DebutMesures")),
      m_durationEdit(RequiredControl<QLineEdit>(form, "Edit_DureeMesures")),
      m_durationBar(RequiredControl<QSlider>(form, "TrackBar_DureeMesures")),
      m_endLabel(RequiredControl<QLabel>(form, "Label_FinMesures")),
      m_commentTimer(RequiredControl<QTimer>(form, "Timer_Commentaire"))
{
    connect(m_commentTimer, &QTimer::timeout, this, &ConfigurationView::Timer_CommentaireTimer);
    connect(&m_editor, &WindowEditor::commentWarning, this, &ConfigurationView::ShowCommentWarning);
}

void ConfigurationView::HandleConfigurationReply(const QByteArray& packet)
{
    // Read every field before showing any, so that a garbled reply is not
    // half applied.
    const ConfigurationReplyDecoding decoded = DecodeConfigurationReply(packet);
    // Only the comment line changes on this path: the mode, the record count and the timer are
    // left as they were.
    if (!decoded.Reply) {
        ShowCommentWarning(QStringLiteral("Réponse non comprise"), decoded.Error);
        return;
    }
    const ConfigurationReply& reply = *decoded.Reply;

    m_comment->move(m_comment->x(), ConnectedCommentTop);
    m_state.InstrumentNumber = reply.InstrumentNumber;
    // A good reply ends a warning at once; ticks left over from it would go on holding back the
    // regular captions.
    m_warningTicksLeft = 0;
    showComment({InstrumentCaption(m_state.InstrumentNumber), CommentColour::Purple});

    m_memoryRecordCount = reply.MemoryRecordCount;
    m_state.TransferRecordCount = m_memoryRecordCount;

    m_gauge->setMaxValue(RecordCapacity);
    m_gauge->setProgress(m_memoryRecordCount);

    m_state.RemainingRecordingSeconds = RemainingRecordingSecondsFor(m_memoryRecordCount);
    m_remainingLabel->setText(RemainingRecordingText(m_state.RemainingRecordingSeconds));
    m_countLabel->setText(QString::number(m_memoryRecordCount));
    m_dayLabel->setText(reply.Day);

    // The track bars hold the values within their ranges; the editor then
    // rewrites the edits from the positions.
    m_startEdit->setText(reply.StartText);
    m_startBar->setValue(reply.StartSeconds);
    // Called directly because QSlider signals a change only when the value differs: a reply equal
    // to the current position would not announce itself.
    m_editor.TrackBar_DebutMesuresChange();

    m_durationEdit->setText(reply.DurationField);
    m_durationBar->setValue(reply.DurationSeconds);
    m_editor.TrackBar_DureeMesuresChange();

    // What is on screen is now the instrument's own window.
    m_state.ConfigurationUnchanged = true;
    // Set after the editor calls, so that nothing they do to these flags outlasts the reply.
    m_state.DurationFits = true;
    m_state.CommentCountdown = 0;

    // Starting a running QTimer begins a fresh interval, so the number shown above stays for a
    // full period.
    m_commentTimer->start();
    m_state.SessionMode = ModeIdle;
}

void ConfigurationView::Timer_CommentaireTimer()
{
    // The tick is worked out even during a warning, so the shared state keeps advancing; only its
    // caption is dropped.
    const CommentText text = CommentTick(m_state);
    // With WarningTicks at 6, six ticks drop their caption and bring the counter to 0; the seventh
    // shows its own.
    if (m_warningTicksLeft > 0) {
        --m_warningTicksLeft;
        return;
    }
    showComment(text);
}

// A new warning replaces the one on show and restarts the full count. The count falls only on
// timer ticks.
void ConfigurationView::ShowCommentWarning(const QString& caption, const QString& detail)
{
    look::setTextColor(m_comment, look::clRed);
    m_comment->setText(caption);
    m_comment->setToolTip(detail);
    m_warningTicksLeft = WarningTicks;
}

void ConfigurationView::showComment(const CommentText& text)
{
    look::setTextColor(m_comment, ColourOf(text.Colour));
    m_comment->setText(text.Caption);
    // Removes the detail left by an earlier warning.
    m_comment->setToolTip(QString());
}

// Must run before the controls are cleared, since it reads them and not the last reply. The
// instrument number comes from the shared state and goes into both the file name and the content.
QString ConfigurationView::WriteConfigurationReport()
{
    ConfigurationReportTexts texts;
    texts.InstrumentNumber = m_state.InstrumentNumber;
    texts.Remaining = m_remainingLabel->text();
    texts.RecordCount = m_countLabel->text();
    texts.Day = m_dayLabel->text();
    texts.Start = m_startEdit->text();
    texts.Duration = m_durationEdit->text();
    texts.End = m_endLabel->text();
    return WriteReportFile(ConfigurationReportFileName(m_state.InstrumentNumber), ConfigurationReportContent(texts));
}

}  // namespace kavorn
