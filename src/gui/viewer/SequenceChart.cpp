#include "gui/viewer/SequenceChart.h"

#include "gui/ObjectNames.h"
#include "gui/chart/ChartStyle.h"
#include "gui/chart/TimeOfDayTicker.h"

#include <algorithm>
#include <new>

namespace kavorn {

SequenceChart::SequenceChart(QCustomPlot& plot) : m_plot(plot)
{
    m_series = m_plot.addGraph();
    m_series->setObjectName(names::SequenceSeries);
    m_series->setPen(QPen(Qt::blue));
    m_series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot, QPen(Qt::blue), QBrush(Qt::blue), 1));

    m_plot.xAxis->setTicker(QSharedPointer<TimeOfDayTicker>::create());
    styleChartAxes(m_plot);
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
    fitWholeSequence();
    return true;
}

void SequenceChart::fitWholeSequence()
{
    if (m_series->dataCount() > 0)
        m_series->rescaleAxes();
}

void SequenceChart::fitPointMarkers(int pixelsAcross)
{
    const QCPRange view = m_plot.xAxis->range();
    const auto data = m_series->data();
    const qsizetype inView = data->findEnd(view.upper) - data->findBegin(view.lower);
    const bool dense = inView > qMax(pixelsAcross, 1);
    const auto shape = dense ? QCPScatterStyle::ssNone : QCPScatterStyle::ssDot;
    if (m_series->scatterStyle().shape() != shape)
        m_series->setScatterStyle(QCPScatterStyle(shape, QPen(Qt::blue), QBrush(Qt::blue), 1));
}

Result<> SequenceChart::writePicture(const QString& path, QSize layout, double scale, const QByteArray& format)
{
    const QSize size = layout.isEmpty() ? QSize() : layout;
    // The dots are chosen for the width drawn, then put back for the screen.
    fitPointMarkers(size.isEmpty() ? m_plot.width() : size.width());
    Result<> written = writePlotPicture(m_plot, path, size, scale, format);
    fitPointMarkers(m_plot.width());
    return written;
}

bool SequenceChart::drawOn(ChartPdf& document)
{
    fitPointMarkers(document.layout().width());
    const bool drawn = document.addPage(m_plot);
    fitPointMarkers(m_plot.width());
    return drawn;
}

}  // namespace kavorn
