#include "gui/chart/AnalysisOverlay.h"

#include "core/analysis/AnalysisTexts.h"
#include "gui/chart/Chart.h"
#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QString LayerName = QStringLiteral("analyse");
const QString FittedName = QStringLiteral("Prévision ajustée");
const QString ResidualName = QStringLiteral("Résidus");
const QColor FittedColour(230, 120, 0);
const QColor ResidualColour(90, 90, 90);
// The stretches left out, by who left them out: the fit (a cloud), the
// recording's notes, the command line.
QColor exclusionColour(ExclusionSource source)
{
    switch (source) {
        case ExclusionSource::Fit:
            return {110, 110, 110};
        case ExclusionSource::Notes:
            return {40, 90, 200};
        case ExclusionSource::Option:
            break;
    }
    return {150, 40, 160};
}

constexpr int StripStretch = 1;  // the strip's share of the height, against 4 for the chart
constexpr int ChartStretch = 4;

QCPItemText* addTextBox(QCustomPlot& plot, OverlayItems& items, const QString& text)
{
    auto* box = new QCPItemText(&plot);
    items.keep(box);
    box->setText(text);
    box->setTextAlignment(Qt::AlignLeft);
    box->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->position->setType(QCPItemPosition::ptAxisRectRatio);
    box->position->setAxisRect(plot.axisRect());
    box->position->setCoords(0.01, 0.02);
    box->setPadding(QMargins(4, 2, 4, 2));
    box->setBrush(QColor(255, 255, 255, 215));
    box->setPen(QPen(QColor(180, 180, 180)));
    return box;
}

}  // namespace

AnalysisOverlay::AnalysisOverlay(Chart& chart)
    : m_plot(&chart.plot()), m_layout(&chart.overlays()), m_items(chart.plot(), LayerName)
{
}

AnalysisOverlay::~AnalysisOverlay()
{
    clear();
}

void AnalysisOverlay::clear()
{
    if (m_plot.isNull())
        return;
    QCustomPlot& plot = *m_plot;
    // The box's row under the charts goes with it, before the strip's.
    if (!m_layout.isNull())
        m_layout->setTextBox(nullptr);
    m_items.clear();
    if (!m_fitted.isNull())
        plot.removeGraph(m_fitted.data());
    if (!m_strip.isNull()) {
        // Its graph of residuals first, then the strip itself.
        for (QCPGraph* graph : m_strip->graphs())
            plot.removeGraph(graph);
        plot.plotLayout()->remove(m_strip.data());
        plot.plotLayout()->simplify();
        plot.axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, nullptr);
    }
    delete m_margins;
    m_margins = nullptr;
}

// The strip under the chart: its time axis follows the chart's.
void AnalysisOverlay::addResidualStrip()
{
    QCustomPlot& plot = *m_plot;
    m_strip = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(1, 0, m_strip);
    plot.plotLayout()->setRowStretchFactors({double(ChartStretch), double(StripStretch)});
    m_margins = new QCPMarginGroup(&plot);
    plot.axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, m_margins);
    m_strip->setMarginGroup(QCP::msLeft | QCP::msRight, m_margins);
    QCPAxis* time = m_strip->axis(QCPAxis::atBottom);
    time->setTicker(plot.xAxis->ticker());
    time->setTickLabels(false);
    time->setRange(plot.xAxis->range());
    QObject::connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), time,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    QCPAxis* value = m_strip->axis(QCPAxis::atLeft);
    value->setLabel(QStringLiteral("Résidus (%)"));
    value->grid()->setPen(plot.yAxis->grid()->pen());
    time->grid()->setPen(plot.xAxis->grid()->pen());
}

// Each stretch a band across the chart's height, hatched in the colour of
// who left it out, its name upright along it. The notes' stretches are
// hatched by the notes' own bands, under their labels: not twice.
void AnalysisOverlay::hatchExcluded(const ExcludedSpans& spans)
{
    QCustomPlot& plot = *m_plot;
    for (const ExcludedSpan& span : spans) {
        if (span.source == ExclusionSource::Notes)
            continue;
        const QColor colour = exclusionColour(span.source);
        QColor edge = colour;
        edge.setAlpha(150);
        QColor hatch = colour;
        hatch.setAlpha(120);
        m_items.addBand(span.from, span.to, QPen(edge, 1, Qt::DotLine), QBrush(hatch, Qt::BDiagPattern));

        auto* label = new QCPItemText(&plot);
        m_items.keep(label);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        // Upright along the band, read upwards, ending at its top.
        label->position->setCoords((span.from + span.to) / 2, 0.01);
        label->setPositionAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setRotation(-90);
        label->setText(exclusionSourceText(span.source));
        label->setColor(colour.darker(130));
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
}

void AnalysisOverlay::draw(const EclipseAnalysis& a)
{
    clear();
    if (m_plot.isNull() || m_layout.isNull())
        return;
    QCustomPlot& plot = *m_plot;
    m_layout->setTextBox(addTextBox(plot, m_items, analysisLines(a).join(QLatin1Char('\n'))));
    if (!a.ok())
        return;

    QVector<QCPGraphData> fitted(static_cast<qsizetype>(a.times.size()));
    QVector<QCPGraphData> residuals(fitted.size());
    for (std::size_t i = 0; i < a.times.size(); ++i) {
        fitted[qsizetype(i)] = {a.times[i], a.fitted[i]};
        residuals[qsizetype(i)] = {a.times[i], 100 * a.residuals[i]};
    }
    m_fitted = plot.addGraph(plot.xAxis, plot.yAxis);
    m_fitted->setName(FittedName);
    m_fitted->setPen(QPen(FittedColour, 1.5));
    m_fitted->data()->set(fitted, true);

    hatchExcluded(a.excluded);
    addResidualStrip();
    QCPGraph* residual = plot.addGraph(m_strip->axis(QCPAxis::atBottom), m_strip->axis(QCPAxis::atLeft));
    residual->setName(ResidualName);
    residual->setPen(QPen(ResidualColour));
    residual->data()->set(residuals, true);
    // Most of the strip's height for the residuals of the eclipse itself.
    const double span = std::max(4 * a.residualRms * 100, 0.1);
    m_strip->axis(QCPAxis::atLeft)->setRange(-span, span);
}

}  // namespace kavorn
