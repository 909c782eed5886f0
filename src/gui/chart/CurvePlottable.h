#pragma once
// One compared sequence on a QCustomPlot chart, drawn straight from its
// compact arrays: where more measures fall in a pixel column than there are
// pixels, the column gets the lowest and highest light of its measures (from
// the sequence's block ranges) instead of each measure, so that a repaint
// costs about the chart's width whatever the number of measures.

#include "core/compare/Comparison.h"

#include <qcustomplot.h>

#include <memory>

namespace kavorn {

class CurvePlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    CurvePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, std::shared_ptr<const ComparedSequence> sequence,
                   const CurvePlacement& placement);

    const ComparedSequence& sequence() const { return *m_sequence; }
    const CurvePlacement& placement() const { return m_placement; }

    // Index range [from, to) of the measures whose x lies in [lower, upper].
    std::pair<qsizetype, qsizetype> indicesIn(double lower, double upper) const;

    // Distance in pixels from `pixel` to the curve in the column under it,
    // and the measure nearest in time; nothing where the curve has no
    // measure near that column.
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
    // Lowest and highest y of measures [from, to).
    QCPRange valuesOf(qsizetype from, qsizetype to) const;
    void tracePoints(QVector<QPointF>& line, qsizetype from, qsizetype to) const;
    void traceColumns(QVector<QPointF>& line, double left, double right) const;

    std::shared_ptr<const ComparedSequence> m_sequence;
    CurvePlacement m_placement;
};

}  // namespace kavorn
