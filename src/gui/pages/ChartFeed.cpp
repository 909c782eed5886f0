#include "gui/pages/ChartFeed.h"

#include "gui/ObjectNames.h"
#include "gui/chart/LiveCurve.h"

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace kavorn {

namespace {
constexpr double ChartTop = 262144.0;  // 2^18: the fixed top of the vertical axis
const QString LineLayer = QStringLiteral("liveLine");
}  // namespace

ChartFeed::ChartFeed(QCustomPlot& chart, QObject* parent) : QObject(parent), m_chart(&chart)
{
    m_chart->yAxis->setRange(0.0, ChartTop);
    // The line gets a buffer of its own, between the grid and the axes, so
    // that it can be redrawn without them.
    if (!m_chart->layer(LineLayer))
        m_chart->addLayer(LineLayer, m_chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    m_curveLayer = m_chart->layer(LineLayer);
    m_curveLayer->setMode(QCPLayer::lmBuffered);

    m_curve = new LiveCurve(m_chart->xAxis, m_chart->yAxis, m_history);
    m_curve->setLayer(m_curveLayer);
    m_curve->setObjectName(names::LightSeries);
    m_curve->setName(QStringLiteral("LineSeries_Light"));
    m_curve->setPen(QPen(Qt::red));

    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] {
        emit aboutToRepaint();
        m_repaintTimer.stop();  // the readings handed over just now are drawn below
        applyKeyRange();
        draw();
    });
    m_chart->installEventFilter(this);

    // The user looks into the stream along the time axis only.
    m_chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_chart->axisRect()->setRangeDrag(Qt::Horizontal);
    m_chart->axisRect()->setRangeZoom(Qt::Horizontal);
    connect(m_chart->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &ChartFeed::keyRangeChanged);
    connect(m_chart, &QCustomPlot::mouseDoubleClick, this, &ChartFeed::followData);
    // However it came (ours, or the chart's own after a zoom), a whole
    // replot leaves nothing stale.
    connect(m_chart, &QCustomPlot::afterReplot, this, [this] {
        m_wholeChartStale = m_axesMoved = m_lineStale = false;
        m_drawnRange = m_chart->xAxis->range();
        m_drawnWidth = m_chart->axisRect()->width();
    });
}

ChartFeed::~ChartFeed()
{
    // The curve reads the history, which goes with this feed. A chart being
    // destroyed has already deleted its curve (and is no longer a QCustomPlot
    // to ask).
    if (m_curve)
        m_curve->parentPlot()->removeGraph(m_curve);
}

void ChartFeed::keyRangeChanged()
{
    m_axesMoved = true;
    if (!m_settingRange)
        m_following = false;
}

void ChartFeed::followData()
{
    m_following = true;
    repaintNow();
}

QCPGraph* ChartFeed::lineSeries() const
{
    return m_chart ? m_curve.data() : nullptr;
}

void ChartFeed::addPoint(double key, double value)
{
    if (!m_chart)
        return;
    const bool wasEmpty = m_history.isEmpty();
    const double previous = wasEmpty ? key : m_history.key(m_history.size() - 1);
    const bool widens = wasEmpty || key < m_history.minKey() || key > m_history.maxKey();
    m_history.append(key, value);
    if (m_following) {
        // The axis follows: it moves when the point widens the data.
        m_axesMoved = m_axesMoved || widens;
        m_lineStale = true;
    } else if (!m_lineStale) {
        // A view the user chose: only a point in it (or the line that joins
        // it to the one before) changes the picture.
        const QCPRange view = m_chart->xAxis->range();
        m_lineStale = std::max(previous, key) >= view.lower && std::min(previous, key) <= view.upper;
    }
    if (m_axesMoved || m_lineStale)
        requestRepaint();
}

void ChartFeed::clear()
{
    if (!m_chart)
        return;
    m_history.clear();
    m_following = true;
    m_wholeChartStale = true;
    requestRepaint();
}

std::vector<std::pair<double, double>> ChartFeed::points() const
{
    std::vector<std::pair<double, double>> all;
    if (!m_chart)
        return all;
    all.reserve(size_t(m_history.size()));
    for (qsizetype i = 0; i < m_history.size(); ++i)
        all.emplace_back(m_history.key(i), m_history.value(i));
    return all;
}

int ChartFeed::currentRepaintIntervalMs() const
{
    // Keep repaints to about a fifth of the GUI thread's time.
    const qint64 fiveTimesCostMs = (m_lastRepaintNs * 5) / 1000000;
    return int(std::clamp<qint64>(fiveTimesCostMs, MinRepaintIntervalMs, MaxRepaintIntervalMs));
}

void ChartFeed::requestRepaint()
{
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(currentRepaintIntervalMs());
}

void ChartFeed::applyKeyRange()
{
    if (m_history.isEmpty() || !m_following)
        return;
    const double low = m_history.minKey();
    const double high = m_history.maxKey();
    const QCPRange wanted = high > low ? QCPRange(low, high) : QCPRange(low - 1.0, high + 1.0);
    if (m_chart->xAxis->range() == wanted)
        return;
    m_settingRange = true;
    m_chart->xAxis->setRange(wanted);
    m_settingRange = false;
}

bool ChartFeed::canBeSeen()
{
    if (!m_chart->isVisible())
        return false;
    QWidget* window = m_chart->window();
    if (window != m_watchedWindow) {
        // Minimising a window hides nothing inside it: its state tells.
        m_watchedWindow = window;
        window->installEventFilter(this);
    }
    return !window->isMinimized();
}

void ChartFeed::repaintNow()
{
    m_repaintTimer.stop();
    if (!m_chart)
        return;
    emit aboutToRepaint();
    m_repaintTimer.stop();
    applyKeyRange();
    m_wholeChartStale = true;
    draw();
}

bool ChartFeed::axesMovedVisibly() const
{
    const QCPRange now = m_chart->xAxis->range();
    const int width = m_chart->axisRect()->width();
    if (width != m_drawnWidth || now.size() <= 0 || m_drawnRange.size() <= 0)
        return true;
    const double pixelsPerUnit = width / now.size();
    return std::abs(now.lower - m_drawnRange.lower) * pixelsPerUnit >= 0.5
           || std::abs(now.upper - m_drawnRange.upper) * pixelsPerUnit >= 0.5;
}

void ChartFeed::draw()
{
    if (!m_chart || (!m_wholeChartStale && !m_axesMoved && !m_lineStale))
        return;
    if (!canBeSeen()) {
        m_repaintOnShow = true;
        return;
    }
    m_repaintOnShow = false;
    QElapsedTimer clock;
    clock.start();
    // Following a long night, a beat moves the time axis by a small part of
    // a pixel: the grid and the axes drawn last stay right, only the line,
    // drawn at the exact range, is redrawn.
    if (m_wholeChartStale || (m_axesMoved && axesMovedVisibly())) {
        m_chart->replot(QCustomPlot::rpImmediateRefresh);
    } else {
        m_curveLayer->replot();
        m_chart->repaint();
    }
    m_wholeChartStale = m_axesMoved = m_lineStale = false;
    m_lastRepaintNs = clock.nsecsElapsed();
    ++m_repaintCount;
}

bool ChartFeed::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first: while the chart is being destroyed it
    // is no longer a QCustomPlot, and comparing it with the guarded pointer
    // would cast it to one.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowStateChange) && m_repaintOnShow
        && (watched == m_chart || watched == m_watchedWindow)) {
        // What changed meanwhile is drawn whole.
        m_wholeChartStale = true;
        m_repaintTimer.start(0);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kavorn
