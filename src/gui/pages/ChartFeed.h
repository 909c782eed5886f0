#pragma once
// Feeds live readings into the acquisition page's chart (a LiveChart, shown
// through a ChartView: wheel zoom and drag along the time axis, a double
// click to show everything and follow the readings again, the reading under
// the mouse marked) and paces its repaints: at most 12.5 a second, less when
// a repaint is costly, but always within a tenth of a second of a new
// reading, never once per reading; those who show the readings elsewhere do
// it on the same beat (aboutToRepaint).
//
// While the chart follows the readings, each beat moves its time axis. New
// readings in a view the user chose cost no repaint unless they fall in it.
// The line is redrawn alone (its own layer) unless the axes moved by half a
// pixel or more since the chart was last drawn whole.
//
// A chart that cannot be seen (another page shown, the window minimised) is
// not drawn; it is drawn whole when it shows again.
//
// The line goes through the points in the order they arrived. Time stamps
// normally increase during a stream; when one goes back (a new stream, or the
// instrument's clock passing midnight) a new line segment is started, so the
// two runs are not interleaved by time stamp.

#include "core/curves/LiveHistory.h"

#include <qcustomplot.h>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace kavorn {

class ChartView;
class LiveChart;

class ChartFeed : public QObject {
    Q_OBJECT
public:
    // Quickest repaint period, and the slowest one the adaptive limit may reach.
    static constexpr int MinRepaintIntervalMs = 80;
    static constexpr int MaxRepaintIntervalMs = 90;
    static constexpr int MaxSegments = LiveHistory::MaxSegments;

    // Puts a LiveChart on `plot`: the series "LineSeries_Light" (red line),
    // the light axis fixed to 0..262144.
    explicit ChartFeed(QCustomPlot& plot, QObject* parent = nullptr);
    ~ChartFeed() override;

    // A reading: its time stamp (hundredths of a second of the day) and light.
    void addPoint(double stamp, double light);
    // Removes every point and gives their memory back.
    void clear();

    qsizetype pointCount() const { return history().size(); }
    // Line segments; an empty chart has one, empty.
    int segmentCount() const { return std::max(1, history().segmentCount()); }
    const LiveHistory& history() const;
    LiveChart& chart() const { return *m_chart; }
    // The chart's graph that draws the points; nothing once the plot is gone.
    QCPGraph* lineSeries() const;
    // Every point (stamp, light) in the order it was added (for tests; walks
    // all the data).
    std::vector<std::pair<double, double>> points() const;

    // Asks for a repaint at the next beat (new readings are waiting).
    void requestRepaint();
    // Sets the horizontal range to the data (while following) and repaints
    // now, when the chart can be seen.
    void repaintNow();
    // True while the time axis shows all the data; false once the user has
    // zoomed or dragged it.
    bool followsData() const;
    // Shows all the data again and follows it.
    void followData();
    bool repaintPending() const { return m_repaintTimer.isActive() || m_repaintOnShow; }
    // Cost of the last repaint, in nanoseconds; repaints so far, and those
    // of them that drew the whole chart (axes, grid and line).
    qint64 lastRepaintNs() const { return m_lastRepaintNs; }
    qint64 repaintCount() const { return m_repaintCount; }
    qint64 wholeRepaintCount() const { return m_wholeRepaintCount; }
    int currentRepaintIntervalMs() const;

signals:
    // At each beat, just before the chart is drawn (also when it is not,
    // being hidden): the moment to hand over waiting readings.
    void aboutToRepaint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beat();
    bool canBeSeen();
    // The time axis has moved by half a pixel or more at either end since
    // the chart was last drawn whole.
    bool axesMovedVisibly() const;
    void draw();

    QPointer<QCustomPlot> m_plot;
    std::unique_ptr<LiveChart> m_chart;
    std::unique_ptr<ChartView> m_view;
    QPointer<QWidget> m_watchedWindow;  // told us when it is minimised or restored
    QTimer m_repaintTimer;
    qint64 m_lastRepaintNs = 0;
    qint64 m_repaintCount = 0;
    qint64 m_wholeRepaintCount = 0;
    // What the next repaint must redraw: everything (the chart was cleared
    // or hidden), the axes if they moved visibly, the line, or nothing.
    bool m_wholeChartStale = true;
    bool m_axesMoved = false;
    bool m_lineStale = false;
    QCPRange m_drawnRange;  // of the time axis, when the chart was last drawn whole
    int m_drawnWidth = 0;   // of the axis rectangle then
    bool m_repaintOnShow = false;
};

}  // namespace kavorn
