/*
 * Runs the live acquisition page: shows readings as they arrive, plots them and, on request,
 * appends them to a log file. A packet is decoded, put in the labels and the chart, then handed to
 * the log if LiveLogOpen is set. The log's state lives in the SharedState and the tick box follows
 * it: unticking the box from code runs the same handler as a click, and the closing paths rely on
 * that. The flush timer starts once a log has opened and stops when it closes or fails.
 */
#include "gui/pages/LiveAcquisition.h"

#include "gui/RequiredControl.h"
#include "core/protocol/AcquisitionPacket.h"
#include "gui/pages/ChartFeed.h"
#include "core/files/LiveLog.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/RedButton.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <exception>

namespace kavorn {

namespace {

const QString ErrorTitle = QStringLiteral("Acquisition");

}  // namespace

LiveAcquisition::LiveAcquisition(QWidget& form, SharedState& state, SerialLink& link)
    : QObject(&form), m_form(form), m_state(state), m_link(link)
{
    m_continuous = RequiredControl<QRadioButton>(form, "RadioButton_AcquisitionEnContinu");
    m_commanded = RequiredControl<QRadioButton>(form, "RadioButton_AcquisitionCommandee");
    m_logBox = RequiredControl<QCheckBox>(form, "CheckBox_AcquisitionDans1Fichier");
    m_redButton = RequiredControl<RedButton>(form, "BoutonRouge");
    m_stampLabel = RequiredControl<QLabel>(form, "Label_Datation");
    m_lightLabel = RequiredControl<QLabel>(form, "Label_ValeurBrute");
    m_chart = RequiredControl<QCustomPlot>(form, "Chart");
    m_clearButton = RequiredControl<QPushButton>(form, "Button_ClearGraph");

    m_chartFeed = new ChartFeed(*m_chart, this);

    // The defaults are set here, so a replacement has to be assigned after construction.
    chooseLogFile = [this] { return askLogFileName(); };
    showError = [this](const QString& title, const QString& text) {
        // Not blocking: readings keep arriving while the message is shown.
        auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, &m_form);
        // open() returns at once and nothing here keeps the pointer, so the box frees itself when
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };

    // Only the interval is set here; ticks begin once a log has been opened.
    m_flushTimer.setInterval(LogFlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &LiveAcquisition::flushLog);

    connect(m_continuous, &QRadioButton::clicked, this,
            &LiveAcquisition::RadioButton_AcquisitionEnContinuClick);
    connect(m_commanded, &QRadioButton::clicked, this,
            &LiveAcquisition::RadioButton_AcquisitionCommandeeClick);
    // toggled, unlike clicked, is also emitted by setChecked, so unticking from code runs the
    // handler before setChecked returns. It is not emitted when the state stays the same.
    connect(m_logBox, &QCheckBox::toggled, this,
            &LiveAcquisition::CheckBox_AcquisitionDans1FichierClick);
    connect(m_redButton, &RedButton::clicked, this, &LiveAcquisition::BoutonRougeClick);
    connect(m_clearButton, &QPushButton::clicked, this, &LiveAcquisition::Button_ClearGraphClick);
}

QString LiveAcquisition::askLogFileName()
{
    QFileDialog dialog(&m_form, QStringLiteral("Enregistrer les mesures dans un fichier"),
                       m_lastLogDirectory, QStringLiteral("Fichiers CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // The readings are appended to an existing file, never replace it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    m_lastLogDirectory = QFileInfo(path).absolutePath();
    return path;
}

void LiveAcquisition::reportError(const QString& text)
{
    if (!text.isEmpty() && showError)
        showError(ErrorTitle, text);
}

void LiveAcquisition::HandleAcquisitionPacket(const QByteArray& packet)
{
    // A packet that does not decode leaves the labels, chart and log untouched.
    const std::optional<AcquisitionReading> reading = DecodeAcquisitionPacket(packet);
    if (!reading)
        return;
    m_stampLabel->setText(QString::number(reading->TimeStamp));
    m_lightLabel->setText(QString::number(reading->LightValue));
    m_chartFeed->addPoint(double(reading->TimeStamp), double(reading->LightValue));
    // Logging comes last, so a reading that cannot be written has still been shown and plotted.
    if (m_state.LiveLogOpen) {
        const QString error = AppendLiveLogReading(m_state, *reading);
        if (!error.isEmpty())
            stopLogAfterFailure(error);
    }
}

void LiveAcquisition::RadioButton_AcquisitionEnContinuClick()
{
    if (!m_continuous->isChecked())
        return;
    m_redButton->show();
    // Unticking runs the box's handler, which closes an open log.
    m_logBox->setChecked(false);
    m_logBox->setEnabled(false);
    // If the box was already unticked, setChecked emitted nothing and the handler did not run; a
    // log still open is closed here instead.
    if (m_state.LiveLogOpen || m_state.LiveLogFile.isOpen())
        reportError(closeLiveLog());
    m_state.LiveLogOpen = false;
}

void LiveAcquisition::RadioButton_AcquisitionCommandeeClick()
{
    if (!m_commanded->isChecked())
        return;
    m_redButton->show();
    m_logBox->setEnabled(true);
}

void LiveAcquisition::CheckBox_AcquisitionDans1FichierClick()
{
    if (m_logBox->isChecked()) {
        // A log still open is closed before a new one is chosen, and its last write error is
        // shown.
        if (m_state.LiveLogFile.isOpen()) {
            m_flushTimer.stop();
            reportError(CloseLiveLog(m_state));
        }
        // With the name empty and the file closed, a cancelled dialog can untick the box and the
        // nested run of this handler skips its closing branch.
        m_state.LiveLogFileName.clear();
        const QString path = chooseLogFile ? chooseLogFile() : QString();
        if (path.isEmpty()) {
            // Runs this handler again with the box unticked; there is no log to close.
            m_logBox->setChecked(false);
            m_state.LiveLogOpen = false;
            return;
        }
        const QString error = OpenLiveLog(m_state, path);
        if (!error.isEmpty()) {
            m_logBox->setChecked(false);
            reportError(error);
            return;
        }
        m_flushTimer.start();
        return;
    }
    // Either sign of a log is enough to close it. Both are gone when the box is unticked after
    // closeLiveLog or a cancelled choice, so nothing is closed twice.
    if (!m_state.LiveLogFileName.isEmpty() || m_state.LiveLogFile.isOpen()) {
        m_flushTimer.stop();
        reportError(CloseLiveLog(m_state));
    }
}

void LiveAcquisition::BoutonRougeClick()
{
    const std::optional<RedButtonStep> step =
        RedButtonPress(m_commanded->isChecked(), m_continuous->isChecked(), m_state.SessionMode);
    if (!step)
        return;
    // Mode and framing change before the command leaves, so the answer is already read under the
    // new rules. No step means the press changes nothing.
    m_state.SessionMode = step->Mode;
    m_link.setFraming(step->LinkFraming);
    try {
        m_link.SendText(step->Command);
    } catch (const std::exception&) {
        // A command that could not be sent only shows as readings that do not come.
    }
}

void LiveAcquisition::Button_ClearGraphClick()
{
    clearChart();
}

QString LiveAcquisition::closeLiveLog()
{
    // The order matters: unticking first would let the box's handler close the log and show the
    // error itself, and the caller would get an empty text.
    m_flushTimer.stop();
    const QString error = CloseLiveLog(m_state);
    m_logBox->setChecked(false);  // its handler finds nothing left to close
    return error;
}

void LiveAcquisition::clearChart()
{
    m_chartFeed->clear();
}

// Shared end of a failed append and a failed flush. Stopping the timer keeps the same failure from
// being reported again at the next tick, one second later.
void LiveAcquisition::stopLogAfterFailure(const QString& text)
{
    // The log is already closed; the box follows, then the user is told.
    m_flushTimer.stop();
    m_logBox->setChecked(false);
    reportError(text);
}

void LiveAcquisition::flushLog()
{
    const QString error = FlushLiveLog(m_state);
    if (!error.isEmpty())
        stopLogAfterFailure(error);
}

}  // namespace kavorn
