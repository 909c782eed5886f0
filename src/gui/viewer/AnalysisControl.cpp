#include "gui/viewer/AnalysisControl.h"

#include "core/analysis/HemispheresFromCurve.h"
#include "gui/ObjectNames.h"
#include "gui/chart/AnalysisOverlay.h"

#include <QToolButton>

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QString IdleTip = QStringLiteral(
    "Comparer la séquence à la courbe de lumière prévue de l'éclipse de son jour : décalage de "
    "l'horloge, 2e et 3e contacts et minimum mesurés, résidus");

}  // namespace

AnalysisControl::AnalysisControl(QWidget* panel, QCustomPlot& chart, HemispheresSources hemispheres)
    : QObject(panel),
      m_chart(chart),
      m_overlay(std::make_unique<AnalysisOverlay>(chart)),
      m_hemispheres(std::move(hemispheres))
{
    m_button = new QToolButton(panel);
    m_button->setObjectName(QString::fromLatin1(names::AnalyseButton));
    m_button->setText(QStringLiteral("Analyse"));
    m_button->setToolTip(IdleTip);
    m_button->setCheckable(true);
    connect(m_button, &QToolButton::toggled, this, &AnalysisControl::toggled);
}

AnalysisControl::~AnalysisControl() = default;

void AnalysisControl::sequenceShown(const SequenceStore& store, const SequenceInfo* sequence)
{
    ++m_generation;
    m_answered.reset();
    m_store = &store;
    m_sequence = sequence;
    if (m_shown) {
        m_overlay->clear();
        m_shown.reset();
    }
    if (m_button->isChecked())
        start();
}

void AnalysisControl::notesChanged()
{
    if (m_button->isChecked() && m_sequence != nullptr && m_excludedSource && m_excludedSource() != m_excludedUsed)
        start();
}

void AnalysisControl::toggled(bool down)
{
    if (down) {
        start();
        return;
    }
    ++m_generation;  // a result still to come is not drawn
    m_again = false;
    m_overlay->clear();
    m_shown.reset();
    m_button->setToolTip(IdleTip);
    m_chart.replot(QCustomPlot::rpQueuedReplot);
}

void AnalysisControl::start()
{
    if (m_sequence == nullptr || m_store == nullptr)
        return;
    if (m_analysis.running()) {
        m_again = true;  // after the running one
        return;
    }
    const std::optional<Hemispheres> sides = m_answered ? m_answered : m_hemispheres.known();
    const SequenceInfo header = *m_sequence;
    const std::span<const qint32> stamps = m_store->stampsOf(header);
    const std::span<const qint32> lights = m_store->lightsOf(header);
    const quint64 generation = m_generation;
    AnalysisOptions options;
    options.excluded = m_excludedSource ? m_excludedSource() : ExcludedSpans{};
    m_excludedUsed = options.excluded;
    // The measures are copied once, into the work: the store may change or
    // go while it runs.
    m_analysis.start(
        [header, sides, options, stamps = std::vector<qint32>(stamps.begin(), stamps.end()),
         lights = std::vector<qint32>(lights.begin(), lights.end())](QPromise<EclipseAnalysis>&) {
            EclipseAnalysis result = analyseMeasuresUnder(sides, header.dateLine, header.latitudeLine,
                                                          header.longitudeLine, stamps, lights, options);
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
    if (generation == m_generation && m_button->isChecked() && result) {
        if (askedHemispheres(*result))
            return;
        auto analysis = std::make_shared<const EclipseAnalysis>(std::move(*result));
        m_overlay->draw(*analysis);
        m_button->setToolTip(analysis->ok() ? QStringLiteral("Décalage de l'horloge : %1 ± %2 s")
                                                  .arg(analysis->fit.clockOffset, 0, 'f', 2)
                                                  .arg(analysis->fit.clockOffsetUncertainty, 0, 'f', 2)
                                            : analysis->reason());
        m_shown = std::move(analysis);
        m_chart.replot(QCustomPlot::rpQueuedReplot);
        emit analysed();
    }
    if (m_again || (generation != m_generation && m_button->isChecked())) {
        m_again = false;
        start();
    }
}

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
