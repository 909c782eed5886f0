#pragma once
// The chart of one sequence: light value against time of day, blue line with
// a dot on each point, silver grid, marks "hh:mm:ss.zzz" turned upright under
// the time axis. The viewer window shows it and `kavorn --plot` writes it to
// files; both draw through this class, so a picture on disk is the chart the
// viewer shows.

#include "core/base/Result.h"
#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"
#include "gui/chart/ChartFiles.h"
#include "gui/chart/TimeOfDayTicker.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <qcustomplot.h>

#include <memory>

namespace kavorn {

class SequenceChart {
public:
    // Styles the plot's axes and adds the series of measures to it. The plot
    // must outlive this object.
    explicit SequenceChart(QCustomPlot& plot);

    QCustomPlot& plot() const { return m_plot; }
    QCPGraph* series() const { return m_series; }

    // Puts the sequence's measures on the chart, in time order, and fits
    // both axes to them. Stamps outside the day are left out (counted in
    // placed()). False when there is no memory for the points: the chart is
    // then empty.
    bool showSequence(const SequenceStore& store, const SequenceInfo& sequence);
    const TimePlacement& placed() const { return m_placed; }

    // Empties the chart and lets go of its points.
    void clear();

    // Fits both axes to the whole sequence.
    void fitWholeSequence();

    // Every point is also drawn as a one-pixel dot, except where more points
    // are in view than pixels across: there the dots add nothing to the line
    // and only slow the drawing. Call before drawing at that width.
    void fitPointMarkers(int pixelsAcross);

    // Writes the chart laid out at `layout` (empty: the plot's own size) as
    // a picture of layout × scale pixels in `format` (an image format Qt
    // writes: "png", "jpg"...). The file is replaced only once the whole
    // picture is on disk; a failure is a French sentence naming the file.
    Result<> writePicture(const QString& path, QSize layout, double scale = 1, const QByteArray& format = "png");
    // Draws the chart on a new page of the document, its dots chosen for
    // the page's width.
    bool drawOn(ChartPdf& document);

private:
    QCustomPlot& m_plot;
    QCPGraph* m_series = nullptr;
    QVector<QCPGraphData> m_points;  // the shown points, shared with the series
    TimePlacement m_placed;
};

}  // namespace kavorn
