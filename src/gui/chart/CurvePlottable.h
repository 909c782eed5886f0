#pragma once
// A curve on a QCustomPlot chart drawn straight from its points (compared
// sequences, the live history): only the points of the time range shown,
// and where more of them fall in a pixel column than the column can show,
// one stroke from their lowest to their highest y (read from blocks), so
// that every peak stays visible and a repaint costs about the chart's width
// whatever the number of points. Where few points are shown, the line goes
// through each.
//
// It is a graph of the chart (named and coloured like any QCPGraph, and
// found among the chart's graphs), but its points live in the CurvePoints it
// is given, not in QCPGraph's own container, which stays empty.

#include "gui/chart/CurvePoints.h"

#include <qcustomplot.h>

#include <memory>
#include <optional>

namespace kavorn {

class CurvePlottable : public QCPGraph {
    Q_OBJECT
public:
    CurvePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, std::unique_ptr<const CurvePoints> points);
    ~CurvePlottable() override;

    const CurvePoints& points() const { return *m_points; }

    // Distance in pixels from `pixel` to the curve in the column under it,
    // and the point nearest in time; nothing where the curve has no point
    // near that column (nor in a run drawn out of order).
    struct Near {
        double distance = 0;
        qsizetype index = 0;
    };
    std::optional<Near> near(QPointF pixel) const;

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    using Run = CurvePoints::Run;
    // Points [from, to) of an ordered run whose x lies in [lower, upper].
    std::pair<qsizetype, qsizetype> indicesIn(const Run& run, double lower, double upper) const;
    // The polyline of one run across the pixel columns [left, right).
    void traceOrdered(QVector<QPointF>& line, const Run& run, double left, double right) const;
    void traceUnordered(QVector<QPointF>& line, const Run& run, double left, double right) const;
    void tracePoints(QVector<QPointF>& line, qsizetype from, qsizetype to) const;
    void traceStroke(QVector<QPointF>& line, double x, const QCPRange& values) const;
    std::optional<Near> nearIn(const Run& run, QPointF pixel) const;

    std::unique_ptr<const CurvePoints> m_points;
};

}  // namespace kavorn
