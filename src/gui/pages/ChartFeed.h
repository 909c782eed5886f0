#pragma once
// Feeds live readings into the acquisition chart. The points are kept in a
// compact history (LiveHistory, about 8 bytes a point) and drawn by a curve
// that reads only the time range shown, at most a stroke a pixel column
// (LiveCurve), so that neither memory nor a repaint grows with the night.
// The chart is repainted at a bounded pace (at most 12.5 times a second, less
// when a repaint is costly, but always within a tenth of a second of a new
// point), never once per reading; those who show the readings elsewhere do
// it on the same beat (aboutToRepaint).
//
// The time axis follows all the data until the user zooms (wheel) or drags
// it, to look into a part of a long stream; new points then leave the view
// alone, and cost no repaint unless they fall in it. A double click returns
// to following all the data. The line is drawn on a layer of its own, so
// that new points in a view that does not move redraw the line alone.
//
// A chart that cannot be seen (another page shown, the window minimised) is
// not drawn; it is drawn whole when it shows again.
//
// The line goes through the points in the order they arrived. Time stamps
// normally increase during a stream; when one goes back (a new stream, or the
// instrument's clock passing midnight) a new line segment is started, so the
// two runs are not interleaved by time stamp.

#include "gui/chart/LiveHistory.h"

#include <qcustomplot.h>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace kavorn {

class LiveCurve;

class ChartFeed : public QObject {
    Q_OBJECT
public:
    // Quickest repaint period, and the slowest one the adaptive limit may reach.
    static constexpr int MinRepaintIntervalMs = 80;
    static constexpr int MaxRepaintIntervalMs = 90;
    static constexpr int MaxSegments = LiveHistory::MaxSegments;

    // Adds the series "LineSeries_Light" (red line) to `chart` and fixes its
    // vertical range to 0..262144.
    explicit ChartFeed(QCustomPlot& chart, QObject* parent = nullptr);
    ~ChartFeed() override;

    void addPoint(double key, double value);
    // Removes every point and gives their memory back.
    void clear();

    qsizetype pointCount() const { return m_history.size(); }
    // Line segments; an empty chart has one, empty.
    int segmentCount() const { return std::max(1, m_history.segmentCount()); }
    const LiveHistory& history() const { return m_history; }
    // The chart's graph that draws the points.
    QCPGraph* lineSeries() const;
    // Every point in the order it was added (for tests; walks all the data).
    std::vector<std::pair<double, double>> points() const;

    // Asks for a repaint at the next beat (new readings are waiting).
    void requestRepaint();
    // Sets the horizontal range to the data (while following) and repaints
    // now, when the chart can be seen.
    void repaintNow();
    // True while the time axis shows all the data; false once the user has
    // zoomed or dragged it.
    bool followsData() const { return m_following; }
    // Shows all the data again and follows it.
    void followData();
    bool repaintPending() const { return m_repaintTimer.isActive() || m_repaintOnShow; }
    // Cost of the last repaint, in nanoseconds, and repaints so far.
    qint64 lastRepaintNs() const { return m_lastRepaintNs; }
    qint64 repaintCount() const { return m_repaintCount; }
    int currentRepaintIntervalMs() const;

signals:
    // At each beat, just before the chart is drawn (also when it is not,
    // being hidden): the moment to hand over waiting readings.
    void aboutToRepaint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyKeyRange();
    void keyRangeChanged();
    bool canBeSeen();
    // The time axis has moved by half a pixel or more at either end since
    // the chart was last drawn whole.
    bool axesMovedVisibly() const;
    void draw();

    QPointer<QCustomPlot> m_chart;
    QPointer<LiveCurve> m_curve;
    QPointer<QCPLayer> m_curveLayer;
    QPointer<QWidget> m_watchedWindow;  // told us when it is minimised or restored
    LiveHistory m_history;
    QTimer m_repaintTimer;
    qint64 m_lastRepaintNs = 0;
    qint64 m_repaintCount = 0;
    // What the next repaint must redraw: everything (the chart was cleared
    // or hidden), the axes if they moved visibly, the line, or nothing.
    bool m_wholeChartStale = true;
    bool m_axesMoved = false;
    bool m_lineStale = false;
    QCPRange m_drawnRange;  // of the time axis, when the chart was last drawn whole
    int m_drawnWidth = 0;   // of the axis rectangle then
    bool m_repaintOnShow = false;
    bool m_following = true;
    bool m_settingRange = false;  // the range change is ours, not the user's
};

}  // namespace kavorn
