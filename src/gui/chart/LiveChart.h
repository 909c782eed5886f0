#pragma once
// The live acquisition's chart: every reading of the stream as one red line
// against the time of day (the instrument's stamps, hundredths of a second
// of the day, placed in seconds on the axis, marked by the time-of-day
// ticker like every chart of the program), the light axis fixed from 0 to
// 2^18. The readings are kept in a LiveHistory and drawn by a CurvePlottable,
// on a buffered layer of their own between the grid and the axes, so that
// the line can be redrawn without them.
//
// The time axis follows all the readings until the user zooms or drags it
// (any change of its range not made here); showing everything again
// (fitAll, a double click in ChartView) follows them again.

#include "core/curves/LiveHistory.h"
#include "gui/chart/Chart.h"

#include <QObject>
#include <QPointer>

class QCPLayer;

namespace kavorn {

class CurvePlottable;

class LiveChart : public QObject, public Chart {
    Q_OBJECT
public:
    static constexpr double LightTop = 262144.0;  // 2^18: the fixed top of the light axis

    // Adds the series "LineSeries_Light" (red line) to the plot, on its own
    // layer, and fixes the light axis.
    explicit LiveChart(QCustomPlot& plot);
    ~LiveChart() override;

    // A reading: its time stamp (hundredths of a second of the day) and light.
    void append(double stamp, double light) { m_history.append(stamp, light); }
    // Forgets every reading and follows the next ones.
    void clear();
    const LiveHistory& history() const { return m_history; }

    // Where a time stamp goes on the time axis, in seconds of the day.
    static double axisSeconds(double stamp) { return stamp / StampsPerSecond; }

    // The series that draws the readings; nothing once the plot is gone.
    CurvePlottable* curve() const;
    QCPLayer* curveLayer() const;

    // True while the time axis shows all the readings.
    bool followsData() const { return m_following; }
    // While following, sets the time axis to every reading; false when it
    // did not move.
    bool applyFollowedRange();

    bool isEmpty() const override { return m_history.isEmpty(); }
    // Shows every reading and follows them again.
    void fitAll() override;
    // The light axis stays where it is fixed.
    void fitValuesToView() override {}
    // The reading nearest the mouse: "Curseur : hh:mm:ss.zzz UT, lumière n".
    std::optional<Reading> readingAt(QPointF pixel) const override;

private:
    static constexpr double StampsPerSecond = 100.0;

    LiveHistory m_history;
    QPointer<CurvePlottable> m_curve;
    QPointer<QCPLayer> m_curveLayer;
    bool m_following = true;
    bool m_settingRange = false;  // the range change is ours, not the user's
};

}  // namespace kavorn
