#pragma once
// The chart of one sequence: light value against time of day, blue line with
// a dot on each point, silver grid, marks "hh:mm:ss.zzz" turned upright under
// the time axis. The viewer window shows it and `kavorn --plot` writes it to
// files; both draw through this class, so a picture on disk is the chart the
// viewer shows.

#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"
#include "gui/chart/Chart.h"

#include <QVector>

#include <qcustomplot.h>

namespace kavorn {

class SequenceChart : public Chart {
public:
    // Styles the plot's axes and adds the series of measures to it.
    explicit SequenceChart(QCustomPlot& plot);

    QCPGraph* series() const { return m_series; }

    // Puts the sequence's measures on the chart, in time order, and fits
    // both axes to them. Stamps outside the day are left out (counted in
    // placed()). False when there is no memory for the points: the chart is
    // then empty.
    bool showSequence(const SequenceStore& store, const SequenceInfo& sequence);
    const TimePlacement& placed() const { return m_placed; }

    // Empties the chart and lets go of its points.
    void clear();

    bool isEmpty() const override;
    // Both axes to the whole sequence, the light axis from its lowest
    // measure to its highest.
    void fitAll() override;
    void fitValuesToView() override;
    // The measure nearest in time to the mouse: "Curseur : hh:mm:ss.zzz UT,
    // lumière n".
    std::optional<Reading> readingAt(QPointF pixel) const override;
    // Every point is also drawn as a one-pixel dot, except where more points
    // are in view than pixels across: there the dots add nothing to the line
    // and only slow the drawing.
    void fitToWidth(int pixelsAcross) override;

private:
    QCPGraph* m_series = nullptr;
    QVector<QCPGraphData> m_points;  // the shown points, shared with the series
    TimePlacement m_placed;
};

}  // namespace kavorn
