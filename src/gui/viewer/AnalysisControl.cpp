/*
 * Runs the eclipse analysis of the shown sequence while the button is down. start() copies the
 * measures into a task, finish() receives the result and stores it in the ShownRecording, and that
 * object's signal leads to drawShown(). One task runs at a time; m_again remembers that another is
 * wanted. m_generation changes with the sequence or when the button is released, so that a late
 * result is recognised and dropped.
 */
#include "gui/viewer/AnalysisControl.h"

#include "core/analysis/HemispheresFromCurve.h"
#include "gui/ObjectNames.h"
#include "gui/chart/AnalysisOverlay.h"
#include "gui/chart/Chart.h"
#include "gui/viewer/ShownRecording.h"

#include <QToolButton>

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QString IdleTip = QStringLiteral(
    "Comparer la séquence à la courbe de lumière prévue de l'éclipse de son jour : décalage de "
    "l'horloge, 2e et 3e contacts et minimum mesurés, résidus");

}  // namespace

AnalysisControl::AnalysisControl(QWidget* panel, Chart& chart, ShownRecording& recording,
                                 HemispheresSources hemispheres)
    : QObject(panel),
      m_chart(chart),
      m_recording(recording),
      m_overlay(std::make_unique<AnalysisOverlay>(chart)),
      m_hemispheres(std::move(hemispheres))
{
    m_button = new QToolButton(panel);
    m_button->setObjectName(QString::fromLatin1(names::AnalyseButton));
    m_button->setText(QStringLiteral("Analyse"));
    m_button->setToolTip(IdleTip);
    m_button->setCheckable(true);
    connect(m_button, &QToolButton::toggled, this, &AnalysisControl::toggled);
    connect(&recording, &ShownRecording::shownChanged, this, &AnalysisControl::sequenceShown);
    connect(&recording, &ShownRecording::notesChanged, this, &AnalysisControl::notesChanged);
    connect(&recording, &ShownRecording::analysisChanged, this, &AnalysisControl::drawShown);
}

// Defined where AnalysisOverlay is a complete type, which deleting it through its smart pointer
// requires.
AnalysisControl::~AnalysisControl() = default;

const EclipseAnalysis* AnalysisControl::shown() const
{
    return m_recording.analysis();
}

void AnalysisControl::sequenceShown()
{
    ++m_generation;
    // An answer about the hemispheres holds for one sequence only.
    m_answered.reset();
    if (m_button->isChecked())
        start();
}

// Restarts only when the excluded times differ from those last used, so editing a note's text
// alone costs nothing. The generation stays the same: a running result is still shown, then
// replaced by the new one.
void AnalysisControl::notesChanged()
{
    if (m_button->isChecked() && m_recording.shown() != nullptr && m_recording.excludedByNotes() != m_excludedUsed)
        start();
}

void AnalysisControl::drawShown()
{
    if (const EclipseAnalysis* analysis = m_recording.analysis())
        m_overlay->draw(*analysis);
    else
        m_overlay->clear();
    // Queued, so several changes in one turn of the event loop cost one replot.
    m_chart.plot().replot(QCustomPlot::rpQueuedReplot);
}

void AnalysisControl::toggled(bool down)
{
    if (down) {
        start();
        return;
    }
    ++m_generation;  // a result still to come is not drawn
    // Otherwise finish() would start again with the button up.
    m_again = false;
    m_recording.setAnalysis(nullptr);
    m_button->setToolTip(IdleTip);
}

void AnalysisControl::start()
{
    // Read afresh: the recording may have been replaced since the last start.
    const SequenceInfo* shown = m_recording.shown();
    // The button stays down, and sequenceShown() starts the work once there is a sequence.
    if (shown == nullptr)
        return;
    if (m_analysis.running()) {
        m_again = true;  // after the running one
        return;
    }
    // The user's answer for this sequence comes before the known hemispheres; both may be empty.
    const std::optional<Hemispheres> sides = m_answered ? m_answered : m_hemispheres.known();
    // A copy, since the pointer may not outlive a change of the recording.
    const SequenceInfo header = *shown;
    const std::span<const qint32> stamps = m_recording.store().stampsOf(header);
    const std::span<const qint32> lights = m_recording.store().lightsOf(header);
    const quint64 generation = m_generation;
    AnalysisOptions options;
    options.excluded = m_recording.excludedByNotes();
    m_excludedUsed = options.excluded;
    // The measures are copied once, into the work: the store may change or
    // go while it runs.
    m_analysis.start(
        [header, sides, options, stamps = std::vector<qint32>(stamps.begin(), stamps.end()),
         lights = std::vector<qint32>(lights.begin(), lights.end())](QPromise<EclipseAnalysis>&) {
            EclipseAnalysis result = analyseMeasuresUnder(sides, header.dateLine, header.latitudeLine,
                                                          header.longitudeLine, stamps, lights, options);
            // The analysis is not given the sequence's number, so it is added here.
            result.sequence = header.number;
            return result;
        },
        [this, generation](std::optional<EclipseAnalysis> result) { finish(generation, std::move(result)); });
    m_button->setToolTip(QStringLiteral("Analyse en cours..."));
    m_button->setCursor(Qt::BusyCursor);
}

void AnalysisControl::finish(quint64 generation, std::optional<EclipseAnalysis> result)
{
    m_button->unsetCursor();
    m_button->setToolTip(IdleTip);
    // Example: started under generation 4, then the button is released (5) and pressed again. The
    // result for 4 is dropped here, and the test at the end starts a run under 5.
    if (generation == m_generation && m_button->isChecked() && result) {
        // A new run has begun with its own tip and cursor, so nothing more is touched.
        if (askedHemispheres(*result))
            return;
        auto analysis = std::make_shared<const EclipseAnalysis>(std::move(*result));
        // The tip is made before the pointer is moved away below.
        m_button->setToolTip(analysis->ok() ? QStringLiteral("Décalage de l'horloge : %1 ± %2 s")
                                                  .arg(analysis->fit.clockOffset, 0, 'f', 2)
                                                  .arg(analysis->fit.clockOffsetUncertainty, 0, 'f', 2)
                                            : analysis->reason());
        m_recording.setAnalysis(std::move(analysis));  // drawn by drawShown()
        emit analysed();
    }
    if (m_again || (generation != m_generation && m_button->isChecked())) {
        // Cleared before start(), which may set it again.
        m_again = false;
        start();
    }
}

// Returns true when a new run was started with the user's answer. With an answer already in hand
// it does not ask again, which keeps the rerun from looping. If the user gives none, the result is
// shown as it is.
bool AnalysisControl::askedHemispheres(const EclipseAnalysis& result)
{
    if (result.hemispheresAlike.empty() || m_answered)
        return false;
    m_answered = m_hemispheres.ask();
    if (!m_answered)
        return false;
    start();
    return true;
}

}  // namespace kavorn
