/*
 * Draws an eclipse analysis on a QCustomPlot and takes it off again. Drawing clears first, then
 * adds the text box and, when the analysis is ok, the fitted curve on the chart's axes and the
 * residuals in a strip below. No state is kept between calls: clearing finds the earlier parts by
 * layer, graph name or object name, so whatever is added here must carry one of these marks.
 */
#include "gui/viewer/AnalysisOverlay.h"

#include "core/analysis/AnalysisTexts.h"

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QString LayerName = QStringLiteral("analyse");
// The graphs are not put on the overlay's layer, so clearing knows them by these names alone;
// another graph with the same name would go too.
const QString FittedName = QStringLiteral("Prévision ajustée");
const QString ResidualName = QStringLiteral("Résidus");
const QString StripName = QStringLiteral("residus");
const QColor FittedColour(230, 120, 0);
const QColor ResidualColour(90, 90, 90);
constexpr int StripStretch = 1;  // the strip's share of the height, against 4 for the chart
constexpr int ChartStretch = 4;

QCPLayer* overlayLayer(QCustomPlot& plot)
{
    if (QCPLayer* layer = plot.layer(LayerName))
        return layer;
    plot.addLayer(LayerName, plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    return plot.layer(LayerName);
}

QCPAxisRect* residualStrip(QCustomPlot& plot)
{
    for (QCPAxisRect* rect : plot.axisRects()) {
        if (rect->objectName() == StripName)
            return rect;
    }
    return nullptr;
}

// The strip under the chart: its time axis follows the chart's.
QCPAxisRect* addResidualStrip(QCustomPlot& plot)
{
    auto* strip = new QCPAxisRect(&plot);
    strip->setObjectName(StripName);
    plot.plotLayout()->addElement(1, 0, strip);
    // The factors must match the number of rows, so they are set once the strip has made the
    // second one; the chart then gets 4/5 of the height.
    plot.plotLayout()->setRowStretchFactors({double(ChartStretch), double(StripStretch)});
    // A shared margin group gives both rects the same left and right margins, whatever the width
    // of their tick labels, so equal times stay aligned.
    auto* margins = new QCPMarginGroup(&plot);
    plot.axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    strip->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    QCPAxis* time = strip->axis(QCPAxis::atBottom);
    time->setTicker(plot.xAxis->ticker());
    time->setTickLabels(false);
    time->setRange(plot.xAxis->range());
    QObject::connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), time,
                     qOverload<const QCPRange&>(&QCPAxis::setRange));
    QCPAxis* value = strip->axis(QCPAxis::atLeft);
    value->setLabel(QStringLiteral("Résidus (%)"));
    value->grid()->setPen(plot.yAxis->grid()->pen());
    time->grid()->setPen(plot.xAxis->grid()->pen());
    return strip;
}

void drawText(QCustomPlot& plot, QCPLayer* layer, const QString& text)
{
    auto* label = new QCPItemText(&plot);
    label->setLayer(layer);
    label->setText(text);
    label->setTextAlignment(Qt::AlignLeft);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->position->setType(QCPItemPosition::ptAxisRectRatio);
    label->position->setAxisRect(plot.axisRect());
    label->position->setCoords(0.01, 0.02);
    label->setPadding(QMargins(4, 2, 4, 2));
    label->setBrush(QColor(255, 255, 255, 215));
    label->setPen(QPen(QColor(180, 180, 180)));
}

}  // namespace

void clearAnalysisOverlay(QCustomPlot& plot)
{
    if (QCPLayer* layer = plot.layer(LayerName)) {
        // children() returns a copy of the list, so removing items does not disturb the loop.
        for (QCPLayerable* child : layer->children()) {
            if (auto* item = qobject_cast<QCPAbstractItem*>(child))
                plot.removeItem(item);
        }
    }
    // Counts down because removeGraph() shifts the later indices. The residuals go before the
    // strip, whose axes they use.
    for (int i = plot.graphCount() - 1; i >= 0; --i) {
        if (plot.graph(i)->name() == FittedName || plot.graph(i)->name() == ResidualName)
            plot.removeGraph(i);
    }
    if (QCPAxisRect* strip = residualStrip(plot)) {
        plot.plotLayout()->remove(strip);
        // remove() leaves an empty row; simplify() drops it so that the chart regains the full
        // height.
        plot.plotLayout()->simplify();
        plot.axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, nullptr);
    }
}

void drawAnalysisOverlay(QCustomPlot& plot, const EclipseAnalysis& a)
{
    clearAnalysisOverlay(plot);
    QCPLayer* layer = overlayLayer(plot);
    drawText(plot, layer, analysisLines(a).join(QLatin1Char('\n')));
    if (!a.ok())
        return;

    QVector<QCPGraphData> fitted(static_cast<qsizetype>(a.times.size()));
    QVector<QCPGraphData> residuals(fitted.size());
    for (std::size_t i = 0; i < a.times.size(); ++i) {
        fitted[qsizetype(i)] = {a.times[i], a.fitted[i]};
        // A fraction becomes per cent: 0.012 is drawn as 1.2.
        residuals[qsizetype(i)] = {a.times[i], 100 * a.residuals[i]};
    }
    QCPGraph* curve = plot.addGraph(plot.xAxis, plot.yAxis);
    curve->setName(FittedName);
    curve->setPen(QPen(FittedColour, 1.5));
    // The flag says that the points are already sorted, so a.times must ascend.
    curve->data()->set(fitted, true);

    QCPAxisRect* strip = addResidualStrip(plot);
    QCPGraph* residual = plot.addGraph(strip->axis(QCPAxis::atBottom), strip->axis(QCPAxis::atLeft));
    residual->setName(ResidualName);
    residual->setPen(QPen(ResidualColour));
    residual->data()->set(residuals, true);
    // Most of the strip's height for the residuals of the eclipse itself.
    const double span = std::max(4 * a.residualRms * 100, 0.1);
    // A residualRms of 0.005 gives a range of -2 to 2 %; the floor of 0.1 keeps the range from
    // collapsing when the residuals are nil.
    strip->axis(QCPAxis::atLeft)->setRange(-span, span);
}

}  // namespace kavorn
