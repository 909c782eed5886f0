#include "gui/chart/SequenceChart.h"

#include "gui/ObjectNames.h"
#include "gui/chart/ChartStyle.h"
#include "gui/chart/TimeOfDayTicker.h"

#include <algorithm>
#include <new>

namespace kavorn {

SequenceChart::SequenceChart(QCustomPlot& plot) : Chart(plot)
{
    m_series = plot.addGraph();
    m_series->setObjectName(names::SequenceSeries);
    m_series->setPen(QPen(Qt::blue));
    m_series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot, QPen(Qt::blue), QBrush(Qt::blue), 1));

    plot.xAxis->setTicker(QSharedPointer<TimeOfDayTicker>::create());
    styleChartAxes(plot);
}

void SequenceChart::clear()
{
    m_series->setData(QSharedPointer<QCPGraphDataContainer>::create());
    m_points = QVector<QCPGraphData>();
    m_placed = {};
}

bool SequenceChart::showSequence(const SequenceStore& store, const SequenceInfo& sequence)
{
    // The points are built in a buffer that the series then shares. Taking
    // the series' share back first lets the buffer be rewritten in place, so
    // showing a sequence allocates only when it is the largest shown so far.
    m_series->setData(QSharedPointer<QCPGraphDataContainer>::create());
    m_placed = {};
    try {
        if (m_points.capacity() < sequence.count) {
            m_points = QVector<QCPGraphData>();
            m_points.reserve(sequence.count);
        }
        m_points.resize(sequence.count);
    } catch (const std::bad_alloc&) {
        m_points = QVector<QCPGraphData>();
        return false;
    }
    // The series needs its points in time order, whatever the clock did.
    QCPGraphData* out = m_points.data();
    m_placed = placeInTimeOrder(store.stampsOf(sequence), store.lightsOf(sequence), [&out](double key, qint32 light) {
        out->key = key;
        out->value = light;
        ++out;
    });
    m_points.resize(m_placed.placed);
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    data->set(m_points, true);
    m_series->setData(data);
    fitAll();
    return true;
}

bool SequenceChart::isEmpty() const
{
    return m_series->dataCount() == 0;
}

void SequenceChart::fitAll()
{
    if (m_series->dataCount() > 0)
        m_series->rescaleAxes();
}

void SequenceChart::fitValuesToView()
{
    QCPAbstractPlottable* const measures[] = {m_series};
    fitValueAxis(measures, 0);
}

std::optional<Chart::Reading> SequenceChart::readingAt(QPointF pixel) const
{
    const auto data = m_series->data();
    if (data->isEmpty())
        return std::nullopt;
    // The points are in time order: the nearest in time is the first at or
    // after the mouse's time, or the one before it.
    const double key = plot().xAxis->pixelToCoord(pixel.x());
    auto nearest = data->findBegin(key, false);
    if (nearest == data->constEnd()
        || (nearest != data->constBegin() && key - (nearest - 1)->key <= nearest->key - key))
        --nearest;
    return Reading{
        nearest->key, nearest->value,
        QStringLiteral("Curseur : %1 UT, lumière %2").arg(timeOfDayText(nearest->key)).arg(qint64(nearest->value))};
}

void SequenceChart::fitToWidth(int pixelsAcross)
{
    const QCPRange view = plot().xAxis->range();
    const auto data = m_series->data();
    const qsizetype inView = data->findEnd(view.upper) - data->findBegin(view.lower);
    const bool dense = inView > qMax(pixelsAcross, 1);
    const auto shape = dense ? QCPScatterStyle::ssNone : QCPScatterStyle::ssDot;
    if (m_series->scatterStyle().shape() != shape)
        m_series->setScatterStyle(QCPScatterStyle(shape, QPen(Qt::blue), QBrush(Qt::blue), 1));
}

}  // namespace kavorn
