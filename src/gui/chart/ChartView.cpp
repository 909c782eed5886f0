/*
 * Ties a plot's mouse and redraw signals to its Chart. A change of the time range refits the light
 * axis unless m_fitting is set, and a redraw first refits the chart to the plot's width. A mouse
 * move with no button held goes to readAt(), which sets the readout and places the mark; leaving
 * the plot, or finding no measure, goes to clearReadout().
 */
#include "gui/chart/ChartView.h"

#include "gui/chart/ChartFiles.h"

#include <QLabel>
#include <QMouseEvent>

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QString MarkLayerName = QStringLiteral("curseur");

}  // namespace

const QString ChartView::InitialReadout = QStringLiteral("Curseur :");

ChartView::ChartView(Chart& chart, QLabel& readout) : ChartView(chart, &readout)
{
}

ChartView::ChartView(Chart& chart) : ChartView(chart, nullptr)
{
}

// Both public constructors end here; with a null readout setReadout() does nothing, and the mark
// works as usual.
ChartView::ChartView(Chart& chart, QLabel* readout) : m_chart(chart), m_readout(readout)
{
    QCustomPlot& plot = chart.plot();
    plot.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot.axisRect()->setRangeDrag(Qt::Horizontal);
    plot.axisRect()->setRangeZoom(Qt::Horizontal);
    plot.setNoAntialiasingOnDrag(true);
    connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        // refit() holds m_fitting true, so a change that sets both axes is not refitted halfway
        // through.
        if (!m_fitting)
            m_chart.fitValuesToView();
    });
    connect(&plot, &QCustomPlot::mouseDoubleClick, this, &ChartView::showAll);
    connect(&plot, &QCustomPlot::beforeReplot, this, [this] { m_chart.fitToWidth(m_chart.plot().width()); });

    // The mark lives on a layer of its own, drawn again alone as the mouse
    // moves: the curves are not.
    plot.addLayer(MarkLayerName, plot.layer(QStringLiteral("overlay")), QCustomPlot::limAbove);
    m_markLayer = plot.layer(MarkLayerName);
    // A buffered layer has its own paint buffer; without it, replotting the layer would redraw the
    // whole plot.
    m_markLayer->setMode(QCPLayer::lmBuffered);
    m_mark = new QCPItemTracer(&plot);
    m_mark->setLayer(m_markLayer);
    m_mark->setStyle(QCPItemTracer::tsCircle);
    m_mark->setSize(9);
    m_mark->setPen(QPen(Qt::red, 1.5));
    m_mark->setVisible(false);
    plot.setMouseTracking(true);
    plot.installEventFilter(this);
    connect(&plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        if (event->buttons() == Qt::NoButton)
            readAt(event->position());
    });
}

void ChartView::showAll()
{
    refit([this] { m_chart.fitAll(); });
    // Queued, so several calls before the event loop runs again cost one drawing.
    plot().replot(QCustomPlot::rpQueuedReplot);
}

bool ChartView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave && watched == &plot())
        clearReadout(true);
    return QObject::eventFilter(watched, event);
}

void ChartView::readAt(QPointF mouse)
{
    // Over the axes' marks there is nothing to read.
    const std::optional<Chart::Reading> reading =
        plot().axisRect()->rect().contains(mouse.toPoint()) ? m_chart.readingAt(mouse) : std::nullopt;
    if (!reading) {
        clearReadout(true);
        return;
    }
    setReadout(reading->text);
    m_mark->position->setCoords(reading->key, reading->value);
    m_mark->setVisible(true);
    m_markLayer->replot();
}

void ChartView::clearReadout(bool redraw)
{
    setReadout(InitialReadout);
    // The QPointer reads null once the plot has deleted the mark; then only the text is reset.
    if (m_mark && m_mark->visible()) {
        m_mark->setVisible(false);
        if (redraw)
            m_markLayer->replot();
    }
}

void ChartView::setReadout(const QString& text)
{
    if (m_readout)
        m_readout->setText(text);
}

Result<> ChartView::writeImage(const QString& path, ImageFormat format, ImageSize size, const QString& title)
{
    // The mark of the point under the mouse is no part of the picture.
    const bool marked = m_mark->visible();
    m_mark->setVisible(false);
    Result<> written = writeChartImage(m_chart, path, format, size, title);
    // Put back after a failed write too, and left hidden if it was hidden before.
    m_mark->setVisible(marked);
    return written;
}

}  // namespace kavorn
