#pragma once
// Feeds live readings into the acquisition chart. Every reading becomes a
// point at once, but the chart is repainted at a bounded rate (at most 25 times
// a second, less when a repaint is costly), never once per reading, so the
// window stays responsive with millions of points on the chart.
//
// The time axis follows all the data until the user zooms (wheel) or drags
// it, to look into a part of a long stream; new points then leave the view
// alone. A double click returns to following all the data.
//
// The line goes through the points in the order they arrived. Time stamps
// normally increase during a stream; when one goes back (a new stream, or the
// instrument's clock passing midnight) a new line segment is started, so the
// two runs are not interleaved by time stamp.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QCustomPlot;
class QCPGraph;

namespace kavorn {

class ChartFeed : public QObject {
    Q_OBJECT
public:
    // Quickest repaint period, and the slowest one the adaptive limit may reach.
    static constexpr int MinRepaintIntervalMs = 40;
    static constexpr int MaxRepaintIntervalMs = 400;
    // Past this many segments, out-of-order points join the last segment in
    // time-stamp order instead of starting yet another one.
    static constexpr int MaxSegments = 256;

    // Adds the series "LineSeries_Light" (red line) to `chart` and fixes its
    // vertical range to 0..262144.
    explicit ChartFeed(QCustomPlot& chart, QObject* parent = nullptr);

    void addPoint(double key, double value);
    // Removes every point and gives their memory back.
    void clear();

    qsizetype pointCount() const { return m_pointCount; }
    int segmentCount() const { return int(m_segments.size()); }
    // The first segment, which carries the series' name.
    QCPGraph* lineSeries() const;
    // Every point in the order it was added (for tests; walks all the data).
    std::vector<std::pair<double, double>> points() const;

    // Sets the horizontal range to the data (while following) and repaints now.
    void repaintNow();
    // True while the time axis shows all the data; false once the user has
    // zoomed or dragged it.
    bool followsData() const { return m_following; }
    // Shows all the data again and follows it.
    void followData();
    bool repaintPending() const { return m_repaintTimer.isActive() || m_repaintOnShow; }
    // Cost of the last repaint, in nanoseconds.
    qint64 lastRepaintNs() const { return m_lastRepaintNs; }
    int currentRepaintIntervalMs() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCPGraph* addSegment();
    void scheduleRepaint();
    void applyKeyRange();
    void keyRangeChanged();

    QPointer<QCustomPlot> m_chart;
    std::vector<QCPGraph*> m_segments;
    qsizetype m_pointCount = 0;
    double m_minKey = 0;
    double m_maxKey = 0;
    double m_lastKey = 0;
    QTimer m_repaintTimer;
    qint64 m_lastRepaintNs = 0;
    bool m_repaintOnShow = false;
    bool m_following = true;
    bool m_settingRange = false;  // the range change is ours, not the user's
};

}  // namespace kavorn
