#include "gui/pages/ChartFeed.h"

#include "gui/chart/ChartView.h"
#include "gui/chart/CurvePlottable.h"
#include "gui/chart/LiveChart.h"

#include <qcustomplot.h>

#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace kavorn {

ChartFeed::ChartFeed(QCustomPlot& plot, QObject* parent)
    : QObject(parent),
      m_plot(&plot),
      m_chart(std::make_unique<LiveChart>(plot)),
      m_view(std::make_unique<ChartView>(*m_chart))
{
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ChartFeed::beat);
    m_plot->installEventFilter(this);

    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { m_axesMoved = true; });
    // However it came (ours, or the view's after a zoom or a double click),
    // a whole replot leaves nothing stale.
    connect(m_plot, &QCustomPlot::afterReplot, this, [this] {
        m_wholeChartStale = m_axesMoved = m_lineStale = false;
        m_drawnRange = m_plot->xAxis->range();
        m_drawnWidth = m_plot->axisRect()->width();
    });
}

ChartFeed::~ChartFeed() = default;

const LiveHistory& ChartFeed::history() const
{
    return m_chart->history();
}

bool ChartFeed::followsData() const
{
    return m_chart->followsData();
}

void ChartFeed::followData()
{
    m_chart->fitAll();
    repaintNow();
}

QCPGraph* ChartFeed::lineSeries() const
{
    return m_plot ? m_chart->curve() : nullptr;
}

void ChartFeed::addPoint(double stamp, double light)
{
    if (!m_plot)
        return;
    const LiveHistory& history = m_chart->history();
    const bool wasEmpty = history.isEmpty();
    const double previous = wasEmpty ? stamp : history.key(history.size() - 1);
    const bool widens = wasEmpty || stamp < history.minKey() || stamp > history.maxKey();
    m_chart->append(stamp, light);
    if (m_chart->followsData()) {
        // The axis follows: it moves when the point widens the data.
        m_axesMoved = m_axesMoved || widens;
        m_lineStale = true;
    } else if (!m_lineStale) {
        // A view the user chose: only a point in it (or the line that joins
        // it to the one before) changes the picture.
        const QCPRange view = m_plot->xAxis->range();
        m_lineStale = LiveChart::axisSeconds(std::max(previous, stamp)) >= view.lower
                      && LiveChart::axisSeconds(std::min(previous, stamp)) <= view.upper;
    }
    if (m_axesMoved || m_lineStale)
        requestRepaint();
}

void ChartFeed::clear()
{
    if (!m_plot)
        return;
    m_chart->clear();
    m_wholeChartStale = true;
    requestRepaint();
}

std::vector<std::pair<double, double>> ChartFeed::points() const
{
    std::vector<std::pair<double, double>> all;
    if (!m_plot)
        return all;
    const LiveHistory& history = m_chart->history();
    all.reserve(size_t(history.size()));
    for (qsizetype i = 0; i < history.size(); ++i)
        all.emplace_back(history.key(i), history.value(i));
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

void ChartFeed::beat()
{
    emit aboutToRepaint();
    m_repaintTimer.stop();  // the readings handed over just now are drawn below
    if (m_plot)
        m_chart->applyFollowedRange();
    draw();
}

bool ChartFeed::canBeSeen()
{
    if (!m_plot->isVisible())
        return false;
    QWidget* window = m_plot->window();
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
    if (!m_plot)
        return;
    emit aboutToRepaint();
    m_repaintTimer.stop();
    m_chart->applyFollowedRange();
    m_wholeChartStale = true;
    draw();
}

bool ChartFeed::axesMovedVisibly() const
{
    const QCPRange now = m_plot->xAxis->range();
    const int width = m_plot->axisRect()->width();
    if (width != m_drawnWidth || now.size() <= 0 || m_drawnRange.size() <= 0)
        return true;
    const double pixelsPerUnit = width / now.size();
    return std::abs(now.lower - m_drawnRange.lower) * pixelsPerUnit >= 0.5
           || std::abs(now.upper - m_drawnRange.upper) * pixelsPerUnit >= 0.5;
}

void ChartFeed::draw()
{
    if (!m_plot || (!m_wholeChartStale && !m_axesMoved && !m_lineStale))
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
        m_plot->replot(QCustomPlot::rpImmediateRefresh);
        ++m_wholeRepaintCount;
    } else {
        m_chart->curveLayer()->replot();
        m_plot->repaint();
    }
    m_wholeChartStale = m_axesMoved = m_lineStale = false;
    m_lastRepaintNs = clock.nsecsElapsed();
    ++m_repaintCount;
}

bool ChartFeed::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested first: while the plot is being destroyed it
    // is no longer a QCustomPlot, and comparing it with the guarded pointer
    // would cast it to one.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowStateChange) && m_repaintOnShow
        && (watched == m_plot || watched == m_watchedWindow)) {
        // What changed meanwhile is drawn whole.
        m_wholeChartStale = true;
        m_repaintTimer.start(0);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kavorn
