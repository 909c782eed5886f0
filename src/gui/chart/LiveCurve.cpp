/*
 * Draws a LiveHistory as polylines, its keys used as axis coordinates without scaling. For each
 * segment, draw fills one pixel buffer through traceOrdered, which bisects for the part in view,
 * or traceUnordered, which walks every point. Each segment is painted on its own, so no line joins
 * one to the next. Nothing is cached: the history is read again at each draw.
 */
#include "gui/chart/LiveCurve.h"

#include "gui/chart/LiveHistory.h"

#include <algorithm>
#include <cmath>

namespace kavorn {

LiveCurve::LiveCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, const LiveHistory& history)
    : QCPGraph(keyAxis, valueAxis), m_history(history)
{
    setSelectable(QCP::stNone);
    setLineStyle(QCPGraph::lsLine);
}

double LiveCurve::selectTest(const QPointF&, bool, QVariant*) const
{
    return -1;  // nothing on the live chart is picked with the mouse
}

QCPRange LiveCurve::getKeyRange(bool& foundRange, QCP::SignDomain) const
{
    foundRange = !m_history.isEmpty();
    return foundRange ? QCPRange(m_history.minKey(), m_history.maxKey()) : QCPRange();
}

// The answer covers the whole history, whatever key range is asked for.
QCPRange LiveCurve::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const
{
    foundRange = !m_history.isEmpty();
    return foundRange ? QCPRange(m_history.minValue(), m_history.maxValue()) : QCPRange();
}

void LiveCurve::tracePoint(QVector<QPointF>& line, qsizetype i) const
{
    line.append(QPointF(mKeyAxis->coordToPixel(m_history.key(i)), mValueAxis->coordToPixel(m_history.value(i))));
}

// A column of constant light adds one point instead of two, so the line simply passes through it.
void LiveCurve::traceStroke(QVector<QPointF>& line, double x, float low, float high) const
{
    line.append(QPointF(x, mValueAxis->coordToPixel(low)));
    if (high != low)
        line.append(QPointF(x, mValueAxis->coordToPixel(high)));
}

void LiveCurve::traceOrdered(QVector<QPointF>& line, int k, double left, double right) const
{
    const LiveHistory::Segment segment = m_history.segment(k);
    const double lower = mKeyAxis->pixelToCoord(left);
    const double upper = mKeyAxis->pixelToCoord(right);
    // Reads the first and last points, so the segment must not be empty.
    if (m_history.key(segment.to - 1) < lower || m_history.key(segment.from) > upper)
        return;  // wholly outside the time range shown
    // One point on either side, so that the line runs to the chart's edges.
    const qsizetype from = std::max(segment.from, m_history.firstAtOrAfter(segment, lower) - 1);
    // For keys 10, 20, 30, 40 and a view from 15 to 25, from is 0 and to is 3: the points 10 and
    // 30 lie outside and carry the line across both edges. The max and min keep the widening
    // inside the segment.
    const qsizetype to = std::min(segment.to, m_history.firstAfter(segment, upper) + 1);
    if (to <= from)
        return;
    const int columns = std::max(1, int(std::ceil(right - left)));
    // With 600 columns, 1200 points are still drawn one by one; 1201 become strokes.
    if (to - from <= 2 * qsizetype(columns)) {
        for (qsizetype i = from; i < to; ++i)
            tracePoint(line, i);
        return;
    }
    // More points than the columns can show: one stroke a column, from the
    // lowest to the highest light of its points.
    tracePoint(line, from);
    // What is left to trace: its start moves forward with each column, so no point is counted
    // twice and each search has less to cover. It begins at the first point in view, not at the
    // neighbour traced above.
    LiveHistory::Segment rest{m_history.firstAtOrAfter(segment, lower), segment.to, true};
    for (int c = 0; c < columns; ++c) {
        // A point on the boundary of two columns belongs to the right-hand one. The last column
        // has none after it, so firstAfter lets it keep a point lying exactly on the right edge.
        const qsizetype next = c + 1 < columns ? m_history.firstAtOrAfter(rest, mKeyAxis->pixelToCoord(left + c + 1))
                                               : m_history.firstAfter(rest, upper);
        if (next > rest.from) {
            const LiveHistory::Span span = m_history.spanOf(rest.from, next);
            traceStroke(line, left + c + 0.5, span.low, span.high);
            rest.from = next;
        }
    }
    tracePoint(line, to - 1);
}

void LiveCurve::traceUnordered(QVector<QPointF>& line, int k, double left, double right) const
{
    // Time stamps that go back and forth: every point is looked at once and
    // falls in its column.
    const LiveHistory::Segment segment = m_history.segment(k);
    const int columns = std::max(1, int(std::ceil(right - left)));
    std::vector<LiveHistory::Span> spans(static_cast<size_t>(columns));
    std::vector<bool> used(static_cast<size_t>(columns), false);
    for (qsizetype i = segment.from; i < segment.to; ++i) {
        const double x = mKeyAxis->coordToPixel(m_history.key(i)) - left;
        // Points outside the area are dropped before the conversion to an index, which must lie
        // within the vectors.
        if (x < 0 || x >= columns)
            continue;
        const size_t c = size_t(x);
        const float v = float(m_history.value(i));
        // The first point of a column sets both ends of its span and later ones can only widen it:
        // 5, 2, 7 end as 2 to 7. Merging the first with a default span would bring in a light that
        // was never read.
        spans[c] = used[c] ? LiveHistory::Span{std::min(spans[c].low, v), std::max(spans[c].high, v)}
                           : LiveHistory::Span{v, v};
        used[c] = true;
    }
    // Columns without a point are skipped, so the line runs straight between the used columns on
    // either side.
    for (size_t c = 0; c < size_t(columns); ++c)
        if (used[c])
            traceStroke(line, left + double(c) + 0.5, spans[c].low, spans[c].high);
}

void LiveCurve::draw(QCPPainter* painter)
{
    if (m_history.isEmpty() || !mKeyAxis || !mValueAxis || mKeyAxis->range().size() <= 0)
        return;
    const QRect area = mKeyAxis->axisRect()->rect();
    const double left = area.left();
    // QRect::right() is the last pixel inside; adding one gives the exclusive end that the column
    // count needs.
    const double right = area.right() + 1;
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    QVector<QPointF> line;
    line.reserve(2 * area.width() + 4);
    for (int k = 0; k < m_history.segmentCount(); ++k) {
        line.clear();
        if (m_history.segment(k).ordered)
            traceOrdered(line, k, left, right);
        else
            traceUnordered(line, k, left, right);
        // A lone point comes from a segment of one reading, or from an unordered one whose points
        // in view share a column and a light. A polyline would need two.
        if (line.size() == 1)
            painter->drawPoint(line.front());
        else if (line.size() > 1)
            painter->drawPolyline(line.constData(), int(line.size()));
    }
}

}  // namespace kavorn
