#include "gui/chart/CurvePlottable.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace kavorn {

CurvePlottable::CurvePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, std::shared_ptr<const ComparedSequence> sequence,
                               const CurvePlacement& placement)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_sequence(std::move(sequence)), m_placement(placement)
{
    setSelectable(QCP::stNone);
}

std::pair<qsizetype, qsizetype> CurvePlottable::indicesIn(double lower, double upper) const
{
    const ComparedSequence& s = *m_sequence;
    const qsizetype from = s.firstAtOrAfter(lower - m_placement.offsetSeconds);
    const qsizetype to = s.firstAtOrAfter(upper - m_placement.offsetSeconds + 0.005);
    return {from, std::max(from, to)};
}

QCPRange CurvePlottable::valuesOf(qsizetype from, qsizetype to) const
{
    const LightRange r = m_sequence->rangeOf(from, to);
    const double a = m_placement.y(r.low);
    const double b = m_placement.y(r.high);
    return QCPRange(std::min(a, b), std::max(a, b));
}

QCPRange CurvePlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    const ComparedSequence& s = *m_sequence;
    foundRange = !s.isEmpty();
    if (!foundRange)
        return {};
    QCPRange range(m_placement.x(s, 0), m_placement.x(s, s.size() - 1));
    if (inSignDomain == QCP::sdPositive && range.lower <= 0)
        foundRange = range.upper > 0;
    if (inSignDomain == QCP::sdNegative && range.upper >= 0)
        foundRange = range.lower < 0;
    return range;
}

QCPRange CurvePlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange& inKeyRange) const
{
    qsizetype from = 0;
    qsizetype to = m_sequence->size();
    if (inKeyRange != QCPRange())
        std::tie(from, to) = indicesIn(inKeyRange.lower, inKeyRange.upper);
    foundRange = to > from;
    return foundRange ? valuesOf(from, to) : QCPRange();
}

double CurvePlottable::selectTest(const QPointF&, bool, QVariant*) const
{
    return -1;  // the readout finds the curve under the mouse itself
}

void CurvePlottable::tracePoints(QVector<QPointF>& line, qsizetype from, qsizetype to) const
{
    const ComparedSequence& s = *m_sequence;
    for (qsizetype k = from; k < to; ++k)
        line.append(QPointF(mKeyAxis->coordToPixel(m_placement.x(s, k)),
                            mValueAxis->coordToPixel(m_placement.y(s.lights[size_t(k)]))));
}

void CurvePlottable::traceColumns(QVector<QPointF>& line, double left, double right) const
{
    // One column a pixel: its measures drawn as a stroke from lowest to highest.
    const int columns = std::max(1, int(std::ceil(right - left)));
    qsizetype from = indicesIn(mKeyAxis->pixelToCoord(left), mKeyAxis->pixelToCoord(left)).first;
    for (int c = 0; c < columns; ++c) {
        const double edge = left + c + 1;
        const qsizetype to = m_sequence->firstAtOrAfter(mKeyAxis->pixelToCoord(edge) - m_placement.offsetSeconds);
        if (to > from) {
            const QCPRange values = valuesOf(from, to);
            const double x = left + c + 0.5;
            line.append(QPointF(x, mValueAxis->coordToPixel(values.lower)));
            line.append(QPointF(x, mValueAxis->coordToPixel(values.upper)));
        }
        from = std::max(from, to);
    }
}

void CurvePlottable::draw(QCPPainter* painter)
{
    const ComparedSequence& s = *m_sequence;
    if (s.isEmpty() || !mKeyAxis || !mValueAxis)
        return;
    const QCPRange view = mKeyAxis->range();
    auto [from, to] = indicesIn(view.lower, view.upper);
    // One measure on either side, so that the line runs to the chart's edges.
    from = std::max<qsizetype>(0, from - 1);
    to = std::min(s.size(), to + 1);
    if (to <= from)
        return;
    const QRect area = mKeyAxis->axisRect()->rect();
    QVector<QPointF> line;
    if (to - from <= 2 * qsizetype(area.width())) {
        line.reserve(to - from);
        tracePoints(line, from, to);
    } else {
        line.reserve(2 * area.width() + 4);
        tracePoints(line, from, from + 1);
        traceColumns(line, area.left(), area.right() + 1);
        tracePoints(line, to - 1, to);
    }
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line.constData(), int(line.size()));
}

void CurvePlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    applyDefaultAntialiasingHint(painter);
    QPen pen = mPen;
    pen.setWidthF(std::max(2.0, pen.widthF()));
    painter->setPen(pen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

std::optional<CurvePlottable::Near> CurvePlottable::near(QPointF pixel) const
{
    const ComparedSequence& s = *m_sequence;
    if (s.isEmpty())
        return std::nullopt;
    auto [from, to] = indicesIn(mKeyAxis->pixelToCoord(pixel.x() - 0.5), mKeyAxis->pixelToCoord(pixel.x() + 0.5));
    const double key = mKeyAxis->pixelToCoord(pixel.x());
    const double mouse = pixel.y();
    if (to > from) {
        // Several measures in the column: the distance to their stroke.
        const QCPRange values = valuesOf(from, to);
        const double a = mValueAxis->coordToPixel(values.lower);
        const double b = mValueAxis->coordToPixel(values.upper);
        const double distance = mouse < std::min(a, b) ? std::min(a, b) - mouse : std::max(0.0, mouse - std::max(a, b));
        // The measure nearest the mouse's height, among the column's.
        qsizetype best = from;
        if (to - from <= 4096) {
            for (qsizetype k = from; k < to; ++k) {
                if (std::abs(mValueAxis->coordToPixel(m_placement.y(s.lights[size_t(k)])) - mouse)
                    < std::abs(mValueAxis->coordToPixel(m_placement.y(s.lights[size_t(best)])) - mouse))
                    best = k;
            }
        }
        return Near{distance, best};
    }
    // Between two measures: the line that joins them, at the mouse's time.
    if (from == 0 || from >= s.size())
        return std::nullopt;
    const double x0 = m_placement.x(s, from - 1);
    const double x1 = m_placement.x(s, from);
    const double y0 = m_placement.y(s.lights[size_t(from - 1)]);
    const double y1 = m_placement.y(s.lights[size_t(from)]);
    const double y = x1 > x0 ? y0 + (y1 - y0) * (key - x0) / (x1 - x0) : y0;
    return Near{std::abs(mValueAxis->coordToPixel(y) - mouse), key - x0 <= x1 - key ? from - 1 : from};
}

}  // namespace kavorn
