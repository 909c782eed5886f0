/*
 * Shows the live readings through a CurvePlottable that reads the chart's history by way of
 * LivePoints, which converts between stamps and seconds in both directions. A new reading needs no
 * copy to reach the curve, but the time axis takes it in only when applyFollowedRange is called,
 * and nothing here replots. That call moves the axis only while m_following holds; m_settingRange
 * tells its own moves from all others.
 */
#include "gui/chart/LiveChart.h"

#include "core/files/TimeAxis.h"
#include "gui/ObjectNames.h"
#include "gui/chart/CurvePlottable.h"
#include "gui/chart/TimeOfDayTicker.h"

#include <qcustomplot.h>

#include <cmath>

namespace kavorn {

namespace {

const QString LineLayer = QStringLiteral("liveLine");

// The history as a curve's points: its stamps placed in seconds of the day,
// its segments as runs.
class LivePoints : public CurvePoints {
public:
    // Holds a reference, so readings added later are seen at the next repaint, and the history
    // must outlive this object.
    LivePoints(const LiveHistory& history, double stampsPerSecond) : m_history(history), m_perSecond(stampsPerSecond) {}

    qsizetype size() const override { return m_history.size(); }
    int runCount() const override { return m_history.segmentCount(); }
    Run run(int k) const override
    {
        const LiveHistory::Segment s = m_history.segment(k);
        return {s.from, s.to, s.ordered};
    }
    double x(qsizetype i) const override { return m_history.key(i) / m_perSecond; }
    double y(qsizetype i) const override { return m_history.value(i); }
    qsizetype firstAtOrAfter(const Run& run, double x) const override
    {
        // Searches run in stamps, not seconds: at 100 stamps a second, 36000.5 on the axis looks
        // for stamp 3600050.
        return m_history.firstAtOrAfter(segmentOf(run), x * m_perSecond);
    }
    qsizetype nextAtOrAfter(const Run& run, qsizetype from, double x) const override
    {
        return m_history.nextAtOrAfter(segmentOf(run), from, x * m_perSecond);
    }
    qsizetype firstAfter(const Run& run, double x) const override
    {
        return m_history.firstAfter(segmentOf(run), x * m_perSecond);
    }
    QCPRange yRange(qsizetype from, qsizetype to) const override
    {
        const LiveHistory::Span span = m_history.spanOf(from, to);
        return QCPRange(span.low, span.high);
    }
    std::optional<QCPRange> xExtent() const override
    {
        if (m_history.isEmpty())
            return std::nullopt;
        return QCPRange(m_history.minKey() / m_perSecond, m_history.maxKey() / m_perSecond);
    }

private:
    static LiveHistory::Segment segmentOf(const Run& run) { return {run.from, run.to, run.ordered}; }

    const LiveHistory& m_history;
    double m_perSecond;
};

}  // namespace

LiveChart::LiveChart(QCustomPlot& plot) : Chart(plot)
{
    plot.yAxis->setRange(0.0, LightTop);
    auto ticker = QSharedPointer<TimeOfDayTicker>::create();
    ticker->setTickCount(4);  // a narrow chart: room for the marks' texts
    plot.xAxis->setTicker(ticker);

    // Layer names are unique in a plot, so a layer already there is reused.
    if (!plot.layer(LineLayer))
        plot.addLayer(LineLayer, plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    m_curveLayer = plot.layer(LineLayer);
    m_curveLayer->setMode(QCPLayer::lmBuffered);

    // The graph registers itself with the plot, which then owns it; this is why m_curve is a
    // guarded pointer and not an owner.
    m_curve = new CurvePlottable(plot.xAxis, plot.yAxis, std::make_unique<LivePoints>(m_history, StampsPerSecond));
    m_curve->setLayer(m_curveLayer);
    m_curve->setObjectName(names::LightSeries);
    m_curve->setName(QStringLiteral("LineSeries_Light"));
    m_curve->setPen(QPen(Qt::red));
    // What a beat costs, a dozen times a second: the chart has no legend to
    // lay out, and no buffer of its own for the overlays' empty layer.
    m_curve->removeFromLegend();
    plot.layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

    // Any range change made while m_settingRange is down counts as the user's and stops the
    // following, including a setRange called from other code.
    connect(plot.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (!m_settingRange)
            m_following = false;
    });
}

LiveChart::~LiveChart()
{
    // The curve reads the history, which goes with this chart. A plot being
    // destroyed has already deleted its curve.
    if (m_curve)
        m_curve->parentPlot()->removeGraph(m_curve);
}

CurvePlottable* LiveChart::curve() const
{
    return m_curve;
}

QCPLayer* LiveChart::curveLayer() const
{
    return m_curveLayer;
}

// The axis stays where it is, since applyFollowedRange does nothing on an empty history; it moves
// again with the next readings.
void LiveChart::clear()
{
    m_history.clear();
    m_following = true;
}

bool LiveChart::applyFollowedRange()
{
    if (m_history.isEmpty() || !m_following)
        return false;
    const double low = axisSeconds(m_history.minKey());
    const double high = axisSeconds(m_history.maxKey());
    const double oneStamp = axisSeconds(1);
    // One reading, or several with the same stamp, would give a range of no width. A stamp on
    // either side opens it: stamp 500 alone gives 4.99 to 5.01 seconds.
    const QCPRange wanted = high > low ? QCPRange(low, high) : QCPRange(low - oneStamp, high + oneStamp);
    if (plot().xAxis->range() == wanted)
        return false;
    // rangeChanged is emitted during setRange, so the flag has to be up around that call;
    // otherwise following would switch itself off at its first move.
    m_settingRange = true;
    plot().xAxis->setRange(wanted);
    m_settingRange = false;
    return true;
}

// The flag comes first, because applyFollowedRange returns at once without it.
void LiveChart::fitAll()
{
    m_following = true;
    applyFollowedRange();
}

std::optional<Chart::Reading> LiveChart::readingAt(QPointF pixel) const
{
    if (!m_curve)
        return std::nullopt;
    const std::optional<CurvePlottable::Near> near = m_curve->near(pixel);
    if (!near)
        return std::nullopt;
    // LivePoints keeps the history's numbering, so the index found on the curve reads the history
    // directly.
    const double key = axisSeconds(m_history.key(near->index));
    const double light = m_history.value(near->index);
    // The text cuts the light to a whole number; the Reading keeps its full value.
    return Reading{key, light,
                   QStringLiteral("Curseur : %1 UT, lumière %2").arg(timeOfDayText(key)).arg(qint64(light))};
}

}  // namespace kavorn
