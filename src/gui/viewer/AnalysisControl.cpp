#include "gui/viewer/AnalysisControl.h"

#include "gui/ObjectNames.h"
#include "gui/chart/AnalysisOverlay.h"

#include <QThread>
#include <QToolButton>

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QString IdleTip = QStringLiteral(
    "Comparer la séquence à la courbe de lumière prévue de l'éclipse de son jour : décalage de "
    "l'horloge, 2e et 3e contacts et minimum mesurés, résidus");

}  // namespace

AnalysisControl::AnalysisControl(QWidget* panel, QCustomPlot& chart,
                                 std::function<std::optional<Hemispheres>()> hemispheres)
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

AnalysisControl::~AnalysisControl()
{
    // The thread works on its own copy; it ends within a second or so.
    if (m_thread != nullptr) {
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

void AnalysisControl::sequenceShown(const SequenceStore& store, const SequenceInfo* sequence)
{
    ++m_generation;
    m_store = &store;
    m_sequence = sequence;
    if (m_shown) {
        m_overlay->clear();
        m_shown.reset();
    }
    if (m_button->isChecked())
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
    if (m_thread != nullptr) {
        m_again = true;  // after the running one
        return;
    }
    const std::optional<Hemispheres> sides = m_hemispheres();
    if (!sides) {
        const QSignalBlocker block(m_button);
        m_button->setChecked(false);
        return;
    }
    const SequenceInfo header = *m_sequence;
    const std::span<const qint32> stamps = m_store->stampsOf(header);
    const std::span<const qint32> lights = m_store->lightsOf(header);
    auto work = [header, sides = *sides, stamps = std::vector<qint32>(stamps.begin(), stamps.end()),
                 lights = std::vector<qint32>(lights.begin(), lights.end()),
                 result = std::make_shared<EclipseAnalysis>()]() {
        *result = analyseMeasures(header.dateLine, header.latitudeLine, header.longitudeLine, sides, stamps, lights);
        result->sequence = header.number;
        return result;
    };
    auto result = std::make_shared<std::shared_ptr<EclipseAnalysis>>();
    const quint64 generation = m_generation;
    m_thread = QThread::create([work, result]() mutable { *result = work(); });
    connect(m_thread, &QThread::finished, this, [this, generation, result] { finish(generation, *result); });
    m_button->setToolTip(QStringLiteral("Analyse en cours..."));
    m_button->setCursor(Qt::BusyCursor);
    m_thread->start(QThread::LowPriority);
}

void AnalysisControl::finish(quint64 generation, std::shared_ptr<EclipseAnalysis> result)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_button->unsetCursor();
    m_button->setToolTip(IdleTip);
    if (generation == m_generation && m_button->isChecked() && result) {
        m_overlay->draw(*result);
        m_button->setToolTip(result->ok() ? QStringLiteral("Décalage de l'horloge : %1 ± %2 s")
                                                .arg(result->fit.clockOffset, 0, 'f', 2)
                                                .arg(result->fit.clockOffsetUncertainty, 0, 'f', 2)
                                          : result->reason());
        m_shown = std::move(result);
        m_chart.replot(QCustomPlot::rpQueuedReplot);
        emit analysed();
    }
    if (m_again || (generation != m_generation && m_button->isChecked())) {
        m_again = false;
        start();
    }
}

}  // namespace kavorn
