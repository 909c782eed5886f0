#pragma once
// A chart on screen, as the viewer and the comparison show it: the mouse
// wheel zooms and a drag pans the time axis, the light axis follows the
// measures in view, a double click shows everything again, and the measure
// under the mouse is read out below the chart (where there is room) and
// marked on it (while a
// drag moves the curve the point read stays the same: the mark moves with
// the curve and the readout holds).

#include "gui/chart/Chart.h"
#include "gui/chart/ChartFiles.h"

#include <qcustomplot.h>

#include <QObject>
#include <QPointer>

class QLabel;

namespace kavorn {

class ChartView : public QObject {
    Q_OBJECT
public:
    // The chart and the readout must outlive the view: a window holds its
    // view beside its chart and destroys it first.
    ChartView(Chart& chart, QLabel& readout);
    // A chart with no room for a readout beside it: the point under the
    // mouse is only marked.
    explicit ChartView(Chart& chart);

    // The readout where the mouse reads nothing.
    static const QString InitialReadout;

    Chart& chart() const { return m_chart; }
    QCustomPlot& plot() const { return m_chart.plot(); }

    // Fits both axes to everything drawn and draws the chart again.
    void showAll();
    // Runs `change`, which fits the axes itself: the light axis does not
    // follow the time axis meanwhile.
    template <class Change>
    void refit(Change&& change)
    {
        m_fitting = true;
        change();
        m_fitting = false;
    }

    // Puts the readout (if any) back to "Curseur :"; `redraw` draws the mark's layer
    // again (not needed when the whole chart is about to be drawn).
    void clearReadout(bool redraw);

    // Writes the chart as shown (without the mark), at the size chosen, to a
    // picture or a PDF document titled `title`.
    Result<> writeImage(const QString& path, ImageFormat format, ImageSize size, const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChartView(Chart& chart, QLabel* readout);
    void readAt(QPointF mouse);
    void setReadout(const QString& text);

    Chart& m_chart;
    QLabel* m_readout = nullptr;
    // Owned by the plot, which may go first (the live page's chart).
    QPointer<QCPLayer> m_markLayer;  // drawn again alone when the mouse moves
    QPointer<QCPItemTracer> m_mark;
    bool m_fitting = false;
};

}  // namespace kavorn
