/*
 * Turns the points of a CurvePoints into polylines in pixels, one run at a time. The draw method
 * hands each run to traceOrdered, which bisects for the part in view, or to traceUnordered, which
 * walks all its points; both reduce a crowded pixel column to one vertical stroke. The mouse is
 * answered through near, which bisects too and so leaves unordered runs out. The range queries
 * read the same points, since the graph's own container holds none.
 */
#include "gui/chart/CurvePlottable.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace kavorn {

CurvePlottable::CurvePlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, std::unique_ptr<const CurvePoints> points)
    : QCPGraph(keyAxis, valueAxis), m_points(std::move(points))
{
    setSelectable(QCP::stNone);
    setLineStyle(QCPGraph::lsLine);
}

CurvePlottable::~CurvePlottable() = default;

// Two bisections give a half-open range. With x at 1, 2, 5, 9, the bounds 2 to 5 give {1, 3}, and
// the bounds 3 to 4 give {2, 2}: an empty range still tells between which points the bounds fall,
// and traceOrdered and nearIn rely on that. The max keeps the range empty rather than inverted
// when lower is above upper.
std::pair<qsizetype, qsizetype> CurvePlottable::indicesIn(const Run& run, double lower, double upper) const
{
    const qsizetype from = m_points->firstAtOrAfter(run, lower);
    const qsizetype to = m_points->firstAfter(run, upper);
    return {from, std::max(from, to)};
}

QCPRange CurvePlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const
{
    const std::optional<QCPRange> extent = m_points->xExtent();
    foundRange = extent.has_value();
    if (!foundRange)
        return {};
    // An extent from -5 to 0 has nothing positive and counts as not found; one from -5 to 3 does.
    // The negative domain mirrors this.
    if (inSignDomain == QCP::sdPositive && extent->lower <= 0)
        foundRange = extent->upper > 0;
    if (inSignDomain == QCP::sdNegative && extent->upper >= 0)
        foundRange = extent->lower < 0;
    return *extent;
}

QCPRange CurvePlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange& inKeyRange) const
{
    foundRange = false;
    QCPRange values;
    for (int k = 0; k < m_points->runCount(); ++k) {
        const Run run = m_points->run(k);
        auto [from, to] = std::pair(run.from, run.to);
        // A default QCPRange stands for no restriction on the key. An unordered run cannot be
        // bisected, so it counts whole even when a key range is given.
        if (inKeyRange != QCPRange() && run.ordered)
            std::tie(from, to) = indicesIn(run, inKeyRange.lower, inKeyRange.upper);
        // yRange must not be given an empty range. When every run is passed over here, foundRange
        // stays false.
        if (to <= from)
            continue;
        const QCPRange r = m_points->yRange(from, to);
        values = foundRange ? QCPRange(std::min(values.lower, r.lower), std::max(values.upper, r.upper)) : r;
        foundRange = true;
    }
    return values;
}

double CurvePlottable::selectTest(const QPointF&, bool, QVariant*) const
{
    return -1;  // the readout finds the curve under the mouse itself
}

void CurvePlottable::tracePoints(QVector<QPointF>& line, qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i)
        line.append(QPointF(mKeyAxis->coordToPixel(m_points->x(i)), mValueAxis->coordToPixel(m_points->y(i))));
}

// Successive strokes go into one polyline, so the highest y of a column is also joined to the
// lowest y of the next column used.
void CurvePlottable::traceStroke(QVector<QPointF>& line, double x, const QCPRange& values) const
{
    line.append(QPointF(x, mValueAxis->coordToPixel(values.lower)));
    line.append(QPointF(x, mValueAxis->coordToPixel(values.upper)));
}

void CurvePlottable::traceOrdered(QVector<QPointF>& line, const Run& run, double left, double right) const
{
    const QCPRange view = mKeyAxis->range();
    auto [from, to] = indicesIn(run, view.lower, view.upper);
    // Only an empty range at an end of the run leaves nothing to draw. In the middle, the line
    // between two points still crosses the view: with from and to both 5, the widening below gives
    // points 4 and 5.
    if (from == to && (from == run.from || from == run.to))
        return;  // wholly before or after the time range shown
    // One point on either side, so that the line runs to the chart's edges.
    from = std::max(run.from, from - 1);
    to = std::min(run.to, to + 1);
    if (to <= from)
        return;
    const int columns = std::max(1, int(std::ceil(right - left)));
    // A stroke takes two points, so strokes save nothing until there are more than two points a
    // column: 800 columns draw up to 1600 points one by one.
    if (to - from <= 2 * qsizetype(columns)) {
        tracePoints(line, from, to);
        return;
    }
    // More points than the columns can show: one stroke a column, from the
    // lowest to the highest y of its points.
    tracePoints(line, from, from + 1);
    // The strokes start at the first point in view, not at the neighbour off the left edge that
    // was just traced.
    qsizetype first = m_points->firstAtOrAfter(run, mKeyAxis->pixelToCoord(left));
    for (int c = 0; c < columns; ++c) {
        // The end of a column is the start of the next, so no point is counted in two columns, and
        // each search starts from the last index found.
        const qsizetype next = m_points->nextAtOrAfter(run, first, mKeyAxis->pixelToCoord(left + c + 1));
        if (next > first)
            traceStroke(line, left + c + 0.5, m_points->yRange(first, next));
        first = std::max(first, next);
    }
    // This may be the neighbour past the right edge, which carries the line out of the area.
    tracePoints(line, to - 1, to);
}

void CurvePlottable::traceUnordered(QVector<QPointF>& line, const Run& run, double left, double right) const
{
    // Times that go back and forth: every point is looked at once and falls
    // in its column.
    const int columns = std::max(1, int(std::ceil(right - left)));
    std::vector<QCPRange> spans(static_cast<size_t>(columns));
    std::vector<bool> used(static_cast<size_t>(columns), false);
    for (qsizetype i = run.from; i < run.to; ++i) {
        const double x = mKeyAxis->coordToPixel(m_points->x(i)) - left;
        // Tested before the conversion to size_t, which a negative x would not survive, and before
        // the index could pass the end of the vectors.
        if (x < 0 || x >= columns)
            continue;
        const size_t c = size_t(x);
        const double y = m_points->y(i);
        // The values 5, 2, 7 in one column give 5 to 5, then 2 to 5, then 2 to 7. Without the used
        // flag, the first point would be merged with the default span and stretch the stroke to 0.
        spans[c] = used[c] ? QCPRange(std::min(spans[c].lower, y), std::max(spans[c].upper, y)) : QCPRange(y, y);
        used[c] = true;
    }
    for (size_t c = 0; c < size_t(columns); ++c)
        if (used[c])
            traceStroke(line, left + double(c) + 0.5, spans[c]);
}

void CurvePlottable::draw(QCPPainter* painter)
{
    if (m_points->size() == 0 || !mKeyAxis || !mValueAxis || mKeyAxis->range().size() <= 0)
        return;
    const QRect area = mKeyAxis->axisRect()->rect();
    const double left = area.left();
    // QRect::right() is the last pixel inside, so one more makes an exclusive end: a left of 50
    // and a width of 800 give 849, then 850, hence 800 columns.
    const double right = area.right() + 1;
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    QVector<QPointF> line;
    // Enough for two points a column and the two end points of traceOrdered, so the buffer does
    // not grow while a run is traced.
    line.reserve(2 * area.width() + 4);
    for (int k = 0; k < m_points->runCount(); ++k) {
        const Run run = m_points->run(k);
        line.clear();
        if (run.ordered)
            traceOrdered(line, run, left, right);
        else
            traceUnordered(line, run, left, right);
        // A single point makes no polyline; the dot keeps a run of one point visible.
        if (line.size() == 1)
            painter->drawPoint(line.front());
        else if (line.size() > 1)
            painter->drawPolyline(line.constData(), int(line.size()));
    }
}

void CurvePlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    applyDefaultAntialiasingHint(painter);
    QPen pen = mPen;
    pen.setWidthF(std::max(2.0, pen.widthF()));
    painter->setPen(pen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

// The comparison is strict, so the earlier run wins when two are equally near.
std::optional<CurvePlottable::Near> CurvePlottable::near(QPointF pixel) const
{
    std::optional<Near> best;
    for (int k = 0; k < m_points->runCount(); ++k) {
        const Run run = m_points->run(k);
        if (!run.ordered || run.to <= run.from)
            continue;
        const std::optional<Near> n = nearIn(run, pixel);
        if (n && (!best || n->distance < best->distance))
            best = n;
    }
    return best;
}

std::optional<CurvePlottable::Near> CurvePlottable::nearIn(const Run& run, QPointF pixel) const
{
    auto [from, to] = indicesIn(run, mKeyAxis->pixelToCoord(pixel.x() - 0.5), mKeyAxis->pixelToCoord(pixel.x() + 0.5));
    const double key = mKeyAxis->pixelToCoord(pixel.x());
    const double mouse = pixel.y();
    if (to > from) {
        // Several points in the column: the distance to their stroke.
        const QCPRange values = m_points->yRange(from, to);
        const double a = mValueAxis->coordToPixel(values.lower);
        const double b = mValueAxis->coordToPixel(values.upper);
        // Pixels grow downwards, so a and b come in either order. For a stroke from 100 to 140, a
        // mouse at 90 or 150 is 10 away, and one at 120 is at 0.
        const double distance = mouse < std::min(a, b) ? std::min(a, b) - mouse : std::max(0.0, mouse - std::max(a, b));
        // The point nearest the mouse's height, among the column's.
        qsizetype best = from;
        // Bounds the cost of the scan: in a fuller column the index stays at its first point,
        // while the distance is still that of the whole stroke.
        if (to - from <= 4096) {
            for (qsizetype i = from; i < to; ++i) {
                if (std::abs(mValueAxis->coordToPixel(m_points->y(i)) - mouse)
                    < std::abs(mValueAxis->coordToPixel(m_points->y(best)) - mouse))
                    best = i;
            }
        }
        return Near{distance, best};
    }
    // Between two points: the line that joins them, at the mouse's time.
    if (from == run.from || from >= run.to)
        return std::nullopt;
    // The test above ensures that both from - 1 and from are points of this run.
    const double x0 = m_points->x(from - 1);
    const double x1 = m_points->x(from);
    const double y0 = m_points->y(from - 1);
    const double y1 = m_points->y(from);
    // Points (10, 100) and (20, 200) with the key at 13 give 130, and the index of the first,
    // which is nearer in time. Equal x would divide by zero, so y0 is taken.
    const double y = x1 > x0 ? y0 + (y1 - y0) * (key - x0) / (x1 - x0) : y0;
    return Near{std::abs(mValueAxis->coordToPixel(y) - mouse), key - x0 <= x1 - key ? from - 1 : from};
}

}  // namespace kavorn
