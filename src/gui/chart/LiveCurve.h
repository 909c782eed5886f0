#pragma once
// The live acquisition's line on its chart, drawn straight from the
// readings' history: only the points of the time range shown, and where more
// of them fall in a pixel column than the column can show, one stroke from
// their lowest to their highest light, so that every peak stays visible and
// a repaint costs about the chart's width whatever the length of the night.
//
// It is the chart's graph (named and coloured like any QCPGraph, and found
// among the chart's graphs), but its points live in the history it is given,
// not in QCPGraph's own container, which stays empty.

#include <qcustomplot.h>

namespace kavorn {

class LiveHistory;

class LiveCurve : public QCPGraph {
    Q_OBJECT
public:
    // The history must outlive the curve.
    LiveCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, const LiveHistory& history);

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    // The polyline of one segment between the pixel columns `left` and
    // `right`, in pixels.
    void traceOrdered(QVector<QPointF>& line, int segment, double left, double right) const;
    void traceUnordered(QVector<QPointF>& line, int segment, double left, double right) const;
    void tracePoint(QVector<QPointF>& line, qsizetype i) const;
    void traceStroke(QVector<QPointF>& line, double x, float low, float high) const;

    const LiveHistory& m_history;
};

}  // namespace kavorn
