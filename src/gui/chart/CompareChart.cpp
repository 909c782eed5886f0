/*
 * Draws compared sequences as curves on one plot and reads them back under the mouse. setCurves()
 * keeps the whole list in m_curves, and in m_drawn pairs each plottable with its index in that
 * list, because entries without a placement are not drawn. Fitting to the view, reading and
 * exporting walk m_drawn; the last two use the index to find the entry again. The alignment and
 * normalisation stored by the same call decide the axis titles and how a reading is worded.
 */
#include "gui/chart/CompareChart.h"

#include "core/files/TimeAxis.h"
#include "gui/chart/ChartStyle.h"
#include "gui/chart/CurvePlottable.h"
#include "gui/chart/NotesOverlay.h"
#include "gui/chart/TimeOfDayTicker.h"

#include <qcustomplot.h>

#include <cmath>
#include <iterator>
#include <utility>

namespace kavorn {

CompareChart::CompareChart(QCustomPlot& plot) : Chart(plot), m_notes(std::make_unique<NotesOverlay>(*this))
{
    styleChartAxes(plot);
    plot.legend->setVisible(true);
    plot.legend->setBrush(QColor(255, 255, 255, 220));
    plot.axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

// Defined here, where NotesOverlay is a complete type, as the unique_ptr needs in order to delete
// it.
CompareChart::~CompareChart() = default;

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
    // Wraps after ten: curve 10 is blue again, like curve 0. n must not be negative, or the index
    // would be too.
    return colours[n % int(std::size(colours))];
}

void CompareChart::setCurves(std::vector<ChartCurve> curves, Alignment alignment, Normalisation normalisation)
{
    // removePlottable() deletes the curve and takes it out of the legend, so the pointers in
    // m_drawn are dead until the list is cleared.
    for (const auto& [index, plottable] : m_drawn)
        plot().removePlottable(plottable);
    m_drawn.clear();
    m_curves = std::move(curves);
    m_alignment = alignment;
    m_normalisation = normalisation;

    if (alignment == Alignment::TimeOfDay)
        plot().xAxis->setTicker(QSharedPointer<TimeOfDayTicker>::create());
    else
        plot().xAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    plot().xAxis->setLabel(timeAxisTitle(alignment));
    plot().yAxis->setLabel(normalisation == Normalisation::None ? QStringLiteral("Lumière")
                                                                : QStringLiteral("Lumière normalisée"));

    for (int i = 0; i < int(m_curves.size()); ++i) {
        const ChartCurve& c = m_curves[size_t(i)];
        if (!c.placement)
            continue;
        // Built on the plot's axes, the curve belongs to the plot; m_drawn only borrows the
        // pointer.
        auto* plottable = new CurvePlottable(plot().xAxis, plot().yAxis, c.sequence, *c.placement);
        plottable->setName(c.name);
        // Each curve keeps its colour from its place in the list, drawn or not.
        plottable->setPen(QPen(colourOf(i), 1));
        // If the second of three entries has no placement, m_drawn holds indices 0 and 2, and the
        // third curve is still green.
        m_drawn.emplace_back(i, plottable);
    }
    plot().legend->setVisible(!m_drawn.empty());

    // Each curve's notes where its readings are drawn: shifted and aligned
    // as it is, in its colour.
    std::vector<DrawnNote> notes;
    for (const auto& [index, plottable] : m_drawn) {
        const ComparedSequence& s = plottable->sequence();
        // The test for an empty sequence must come before the span, which would otherwise ask for
        // the reading at index -1.
        if (!m_notesShown || s.isEmpty() || s.notes.empty())
            continue;
        const AxisSpan span{s.secondsAt(0), s.secondsAt(s.size() - 1)};
        const std::vector<DrawnNote> own =
            drawnNotesOf(s.notes, s.number, span, colourOf(index), plottable->placement().offsetSeconds);
        notes.insert(notes.end(), own.begin(), own.end());
    }
    m_notes->draw(notes);
    fitAll();
}

void CompareChart::fitAll()
{
    if (m_drawn.empty())
        return;
    // Sets the time range; the light axis is then fitted again with its margin.
    plot().rescaleAxes();
    fitValuesToView();
}

void CompareChart::fitValuesToView()
{
    std::vector<QCPAbstractPlottable*> drawn;
    for (const auto& [index, plottable] : m_drawn)
        drawn.push_back(plottable);
    // A margin keeps the curves off the chart's edges, where a flat one
    // would hide under the axis.
    fitValueAxis(drawn, 0.05);
}

std::optional<Chart::Reading> CompareChart::readingAt(QPointF pixel) const
{
    std::optional<Reading> best;
    double bestDistance = Reach;
    for (const auto& [index, plottable] : m_drawn) {
        const std::optional<CurvePlottable::Near> near = plottable->near(pixel);
        // The limit starts at Reach and shrinks: of curves 15, 8 and 5 pixels away, the first is
        // refused, the second taken, then replaced by the third. At equal distances the later
        // curve wins.
        if (!near || near->distance > bestDistance)
            continue;
        bestDistance = near->distance;
        const ComparedSequence& s = plottable->sequence();
        const CurvePlacement& p = plottable->placement();
        const double x = p.x(s, near->index);
        const double y = p.y(s.lights[size_t(near->index)]);
        // Raw lights are written as whole numbers, normalised ones with six significant digits:
        // 0.123456789 gives 0.123457.
        const bool raw = m_normalisation == Normalisation::None;
        best = Reading{x, y,
                       QStringLiteral("Curseur : %1 — %2, lumière %3")
                           .arg(m_curves[size_t(index)].name, timeText(x),
                                raw ? QString::number(qint64(std::llround(y))) : QString::number(y, 'g', 6))};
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
        // Only entries with a placement reach m_drawn, so it can be dereferenced. The sequence
        // pointer is borrowed: the result does not keep the sequence alive past the next
        // setCurves().
        curves.push_back({c.sequence.get(), *c.placement, c.name});
    }
    return curves;
}

}  // namespace kavorn
