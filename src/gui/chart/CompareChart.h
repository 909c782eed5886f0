#pragma once
// The chart of compared sequences: one curve per sequence in its own colour,
// a legend naming each, the time axis as the alignment says (UT time of day,
// or seconds from the alignment's instant). The viewer's comparison and
// "kavorn --plot --overlay" both draw through this class.

#include "core/compare/CompareCsv.h"
#include "core/compare/Comparison.h"
#include "gui/chart/Chart.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QCustomPlot;

namespace kavorn {

class CurvePlottable;
class NotesOverlay;

using ChartCurve = PlacedCurve;

class CompareChart : public Chart {
public:
    // Styles the plot's axes and its legend.
    explicit CompareChart(QCustomPlot& plot);
    ~CompareChart() override;

    // Whether each curve's notes are drawn, in its colour, moved with it
    // (they are unless told otherwise); taken at the next setCurves().
    void setNotesShown(bool shown) { m_notesShown = shown; }

    // Replaces the curves, with their notes, and fits both axes to them.
    void setCurves(std::vector<ChartCurve> curves, Alignment alignment, Normalisation normalisation);
    const std::vector<ChartCurve>& curves() const { return m_curves; }
    Alignment alignment() const { return m_alignment; }
    Normalisation normalisation() const { return m_normalisation; }
    // The curves drawn, in the order of curves() less those left out.
    int drawnCount() const { return int(m_drawn.size()); }

    bool isEmpty() const override { return m_drawn.empty(); }
    // Both axes to all curves, with a margin above and below.
    void fitAll() override;
    void fitValuesToView() override;
    // The curve under the mouse, the nearest in height at that time within
    // `Reach` pixels: "Curseur : name — time, lumière n".
    std::optional<Reading> readingAt(QPointF pixel) const override;
    static constexpr double Reach = 12;
    // "hh:mm:ss.zzz UT" or "-12.345 s" for a place on the time axis.
    QString timeText(double x) const;

    // The curves drawn, for the CSV export.
    std::vector<ExportedCurve> exportedCurves() const;

    // The colour of the n-th curve.
    static QColor colourOf(int n);

private:
    std::vector<ChartCurve> m_curves;
    std::vector<std::pair<int, CurvePlottable*>> m_drawn;  // index in m_curves, its plottable
    Alignment m_alignment = Alignment::TimeOfDay;
    Normalisation m_normalisation = Normalisation::None;
    std::unique_ptr<NotesOverlay> m_notes;
    bool m_notesShown = true;
};

}  // namespace kavorn
