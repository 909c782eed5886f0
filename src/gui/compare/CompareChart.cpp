/*
 * Keeps a plot's curves in step with a list and answers questions about what is drawn. setCurves
 * drops the old plottables, stores the new list and makes a plottable for each curve that has a
 * placement. The fits, the reading under a point and the CSV export then walk m_drawn, whose
 * integers index m_curves, so the two must be replaced together.
 */
#include "gui/compare/CompareChart.h"

#include "core/files/TimeAxis.h"
#include "gui/chart/ChartFiles.h"
#include "gui/chart/ChartStyle.h"
#include "gui/chart/TimeOfDayTicker.h"
#include "gui/compare/CurvePlottable.h"

#include <qcustomplot.h>

#include <iterator>
#include <utility>

namespace kavorn {

CompareChart::CompareChart(QCustomPlot& plot) : m_plot(plot)
{
    styleChartAxes(m_plot);
    m_plot.legend->setVisible(true);
    m_plot.legend->setBrush(QColor(255, 255, 255, 220));
    // Inset 0 is the legend, which QCustomPlot puts there itself.
    m_plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

QColor CompareChart::colourOf(int n)
{
    // Told apart on screen and on paper; blue first, as the viewer's curve.
    static const QColor colours[] = {Qt::blue,
                                     QColor(220, 20, 20),
                                     QColor(0, 150, 0),
                                     QColor(230, 130, 0),
                                     QColor(140, 40, 170),
                                     QColor(0, 160, 170),
                                     QColor(140, 90, 40),
                                     Qt::magenta,
                                     QColor(120, 120, 0),
                                     Qt::black};
    // Colours come round again after the tenth: n = 12 gives 12 % 10 = 2, the green of the third
    // curve. n must not be negative.
    return colours[n % int(std::size(colours))];
}

void CompareChart::setCurves(std::vector<ChartCurve> curves, Alignment alignment, Normalisation normalisation)
{
    // The plot owns its plottables and removePlottable deletes them, so the pointers in m_drawn
    // dangle until the clear that follows.
    for (const auto& [index, plottable] : m_drawn)
        m_plot.removePlottable(plottable);
    m_drawn.clear();
    m_curves = std::move(curves);
    m_alignment = alignment;
    m_normalisation = normalisation;

    if (alignment == Alignment::TimeOfDay)
        m_plot.xAxis->setTicker(QSharedPointer<TimeOfDayTicker>::create());
    else
        m_plot.xAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    m_plot.xAxis->setLabel(timeAxisTitle(alignment));
    m_plot.yAxis->setLabel(normalisation == Normalisation::None ? QStringLiteral("Lumière")
                                                                : QStringLiteral("Lumière normalisée"));

    for (int i = 0; i < int(m_curves.size()); ++i) {
        const ChartCurve& c = m_curves[size_t(i)];
        // Leaving a curve out makes positions in m_drawn and m_curves differ: if the second of
        // three has no placement, m_drawn holds indexes 0 and 2.
        if (!c.placement)
            continue;
        auto* plottable = new CurvePlottable(m_plot.xAxis, m_plot.yAxis, c.sequence, *c.placement);
        plottable->setName(c.name);
        // Each curve keeps its colour from its place in the list, drawn or not.
        plottable->setPen(QPen(colourOf(i), 1));
        m_drawn.emplace_back(i, plottable);
    }
    m_plot.legend->setVisible(!m_drawn.empty());
    fitAll();
}

void CompareChart::fitAll()
{
    if (m_drawn.empty())
        return;
    // This sets the time range that fitValuesToView reads, so it has to come first.
    m_plot.rescaleAxes();
    fitValuesToView();
}

void CompareChart::fitValuesToView()
{
    bool any = false;
    QCPRange values;
    for (const auto& [index, plottable] : m_drawn) {
        bool found = false;
        const QCPRange r = plottable->getValueRange(found, QCP::sdBoth, m_plot.xAxis->range());
        if (!found)
            continue;
        // The first range found replaces the default one, which is 0 to 0 and would otherwise pull
        // zero into the view.
        values = any ? QCPRange(std::min(values.lower, r.lower), std::max(values.upper, r.upper)) : r;
        any = true;
    }
    if (!any)
        return;
    // A margin keeps the curves off the chart's edges, where a flat one
    // would hide under the axis.
    const double room =
        values.size() > 0 ? values.size() * 0.05 : (values.lower == 0 ? 1 : std::abs(values.lower) * 0.05);
    // Curves from 100 to 300 get a room of 10 and an axis from 90 to 310. A flat curve at 200 gets
    // 190 to 210, and one at zero gets -1 to 1.
    m_plot.yAxis->setRange(values.lower - room, values.upper + room);
}

std::optional<CompareChart::Reading> CompareChart::readingAt(QPointF pixel, double reach) const
{
    std::optional<Reading> best;
    // Starting from the reach makes it the limit for the first candidate. A curve at exactly that
    // distance still counts, and between equals the later one wins.
    double bestDistance = reach;
    for (const auto& [index, plottable] : m_drawn) {
        const std::optional<CurvePlottable::Near> near = plottable->near(pixel);
        if (!near || near->distance > bestDistance)
            continue;
        bestDistance = near->distance;
        const ComparedSequence& s = plottable->sequence();
        const CurvePlacement& p = plottable->placement();
        // The reading is the measure at near->index put through the curve's placement, not the
        // coordinates of the pixel.
        best = Reading{index, p.x(s, near->index), p.y(s.lights[size_t(near->index)])};
    }
    return best;
}

QString CompareChart::timeText(double x) const
{
    if (m_alignment == Alignment::TimeOfDay)
        return timeOfDayText(x) + QStringLiteral(" UT");
    return QStringLiteral("%1 s").arg(x, 0, 'f', 3);
}

std::vector<ExportedCurve> CompareChart::exportedCurves() const
{
    std::vector<ExportedCurve> curves;
    for (const auto& [index, plottable] : m_drawn) {
        const ChartCurve& c = m_curves[size_t(index)];
        // The placement is there because setCurves puts only placed curves in m_drawn. The
        // sequence goes out as a bare pointer that m_curves keeps alive, so use the result before
        // the next setCurves.
        curves.push_back({c.sequence.get(), *c.placement, c.name});
    }
    return curves;
}

Result<> CompareChart::writePicture(const QString& path, QSize layout, double scale, const QByteArray& format)
{
    return writePlotPicture(m_plot, path, layout, scale, format);
}

Result<> CompareChart::writePdf(const QString& path, QSize layout, const QString& title)
{
    ChartPdf document(path, layout, title);
    document.addPage(m_plot);
    return document.finish();  // says why the page could not be drawn
}

}  // namespace kavorn
