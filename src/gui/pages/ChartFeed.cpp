#include "gui/pages/ChartFeed.h"

#include "gui/ObjectNames.h"

#include <qcustomplot.h>

#include <QEvent>

#include <algorithm>

namespace kavorn {

namespace {
constexpr double ChartTop = 262144.0;  // 2^18: the fixed top of the vertical axis
}

ChartFeed::ChartFeed(QCustomPlot& chart, QObject* parent) : QObject(parent), m_chart(&chart)
{
    m_chart->yAxis->setRange(0.0, ChartTop);
    addSegment();
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ChartFeed::repaintNow);
    m_chart->installEventFilter(this);

    // The user looks into the stream along the time axis only.
    m_chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_chart->axisRect()->setRangeDrag(Qt::Horizontal);
    m_chart->axisRect()->setRangeZoom(Qt::Horizontal);
    connect(m_chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &ChartFeed::keyRangeChanged);
    connect(m_chart, &QCustomPlot::mouseDoubleClick, this, &ChartFeed::followData);
}

void ChartFeed::keyRangeChanged()
{
    if (!m_settingRange)
        m_following = false;
}

void ChartFeed::followData()
{
    m_following = true;
    repaintNow();
}

QCPGraph* ChartFeed::addSegment()
{
    QCPGraph* graph = m_chart->addGraph(m_chart->xAxis, m_chart->yAxis);
    graph->setObjectName(names::LightSeries);
    graph->setName(QStringLiteral("LineSeries_Light"));
    graph->setPen(QPen(Qt::red));
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setAdaptiveSampling(true);
    m_segments.push_back(graph);
    return graph;
}

QCPGraph* ChartFeed::lineSeries() const
{
    return (!m_chart || m_segments.empty()) ? nullptr : m_segments.front();
}

void ChartFeed::addPoint(double key, double value)
{
    if (!m_chart)
        return;
    if (m_pointCount == 0) {
        m_minKey = m_maxKey = key;
    } else {
        if (key < m_lastKey && int(m_segments.size()) < MaxSegments)
            addSegment();
        m_minKey = std::min(m_minKey, key);
        m_maxKey = std::max(m_maxKey, key);
    }
    // Appending a key not below the segment's last one costs O(1).
    m_segments.back()->addData(key, value);
    m_lastKey = key;
    ++m_pointCount;
    scheduleRepaint();
}

void ChartFeed::clear()
{
    if (!m_chart)
        return;
    while (m_segments.size() > 1) {
        m_chart->removeGraph(m_segments.back());
        m_segments.pop_back();
    }
    // A fresh container: clearing the old one would keep its memory.
    m_segments.front()->setData(QSharedPointer<QCPGraphDataContainer>::create());
    m_pointCount = 0;
    m_following = true;
    scheduleRepaint();
}

std::vector<std::pair<double, double>> ChartFeed::points() const
{
    std::vector<std::pair<double, double>> all;
    if (!m_chart)
        return all;
    all.reserve(size_t(m_pointCount));
    for (const QCPGraph* graph : m_segments)
        for (const QCPGraphData& point : *graph->data())
            all.emplace_back(point.key, point.value);
    return all;
}

int ChartFeed::currentRepaintIntervalMs() const
{
    // Keep repaints to about a fifth of the GUI thread's time.
    const qint64 fiveTimesCostMs = (m_lastRepaintNs * 5) / 1000000;
    return int(std::clamp<qint64>(fiveTimesCostMs, MinRepaintIntervalMs, MaxRepaintIntervalMs));
}

void ChartFeed::scheduleRepaint()
{
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(currentRepaintIntervalMs());
}

void ChartFeed::applyKeyRange()
{
    if (m_pointCount == 0 || !m_following)
        return;
    m_settingRange = true;
    if (m_maxKey > m_minKey)
        m_chart->xAxis->setRange(m_minKey, m_maxKey);
    else
        m_chart->xAxis->setRange(m_minKey - 1.0, m_maxKey + 1.0);
    m_settingRange = false;
}

void ChartFeed::repaintNow()
{
    m_repaintTimer.stop();
    if (!m_chart)
        return;
    applyKeyRange();
    // A hidden chart (another page shown) is repainted when it shows again.
    if (!m_chart->isVisible()) {
        m_repaintOnShow = true;
        return;
    }
    m_repaintOnShow = false;
    QElapsedTimer clock;
    clock.start();
    m_chart->replot(QCustomPlot::rpImmediateRefresh);
    m_lastRepaintNs = clock.nsecsElapsed();
}

bool ChartFeed::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first: while the chart is being destroyed it
    // is no longer a QCustomPlot, and comparing it with the guarded pointer
    // would cast it to one.
    if (event->type() == QEvent::Show && m_repaintOnShow && watched == m_chart)
        m_repaintTimer.start(0);
    return QObject::eventFilter(watched, event);
}

}  // namespace kavorn
