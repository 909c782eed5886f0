/*
 * Stores points in arrival order and keeps the segment starts, block spans and overall extremes up
 * to date as each one is appended, so that queries need no preparation. Searches rely on the order
 * that append records in the segments, and span queries on the blocks it fills.
 */
#include "core/curves/LiveHistory.h"

#include <algorithm>

namespace kavorn {

LiveHistory::LiveHistory() = default;
LiveHistory::~LiveHistory() = default;

void LiveHistory::append(double key, double value)
{
    const Point p{float(key), float(value)};
    const qsizetype at = m_size % ChunkPoints;
    if (at == 0)
        m_chunks.push_back(std::unique_ptr<Chunk>(new Chunk));  // left uninitialised: filled as points come
    Chunk& chunk = *m_chunks.back();

    // The first point sets the extremes outright; the zeros they hold before it would otherwise
    // count as readings.
    if (m_size == 0) {
        m_segmentStarts.push_back(0);
        m_minKey = m_maxKey = p.key;
        m_minValue = m_maxValue = p.value;
    } else {
        // Stamps 10, 20, 5 give segments starting at points 0 and 2. Once the last segment has
        // lost its order, no further one is started until clear().
        if (p.key < point(m_size - 1).key) {
            if (segmentCount() < MaxSegments && m_lastOrdered)
                m_segmentStarts.push_back(m_size);
            else
                m_lastOrdered = false;
        }
        m_minKey = std::min<double>(m_minKey, p.key);
        m_maxKey = std::max<double>(m_maxKey, p.key);
        m_minValue = std::min<double>(m_minValue, p.value);
        m_maxValue = std::max<double>(m_maxValue, p.value);
    }

    chunk.points[size_t(at)] = p;
    Block& block = chunk.blocks[size_t(at / BlockPoints)];
    if (at % BlockPoints == 0)
        block.firstKey = p.key;
    envelope::appendTo(block.span, at, p.value);
    ++m_size;
}

void LiveHistory::clear()
{
    // Swapping with an empty vector frees the capacity too, which clear() on the vector would
    // keep.
    std::vector<std::unique_ptr<Chunk>>().swap(m_chunks);
    std::vector<qsizetype>().swap(m_segmentStarts);
    m_lastOrdered = true;
    m_size = 0;
    m_minKey = m_maxKey = m_minValue = m_maxValue = 0;
}

LiveHistory::Segment LiveHistory::segment(int k) const
{
    const size_t index = size_t(k);
    const bool last = index + 1 == m_segmentStarts.size();
    return {m_segmentStarts[index], last ? m_size : m_segmentStarts[index + 1], !last || m_lastOrdered};
}

qsizetype LiveHistory::nextAtOrAfter(const Segment& segment, qsizetype from, double key) const
{
    // A result equal to near.to means that the whole window lies before the key, so the next one
    // starts there, twice as wide. From point 0, an answer at 300 is found in the third window: 0
    // to 64, 64 to 192, 192 to 448.
    for (qsizetype reach = BlockPoints;; reach *= 2) {
        const Segment near{from, std::min(segment.to, from + reach), true};
        const qsizetype found = firstAtOrAfter(near, key);
        if (found < near.to || near.to == segment.to)
            return found;
        from = near.to;
    }
}

LiveHistory::Span LiveHistory::spanOf(qsizetype from, qsizetype to) const
{
    return envelope::spanOf<float>(
        from, to, [this](qsizetype i) { return point(i).value; },
        [this](qsizetype b) -> const Span& { return block(b).span; });
}

qsizetype LiveHistory::bytesHeld() const
{
    // A chunk counts in full from its first point on.
    return qsizetype(m_chunks.size() * sizeof(Chunk) + m_chunks.capacity() * sizeof(m_chunks[0])
                     + m_segmentStarts.capacity() * sizeof(qsizetype));
}

}  // namespace kavorn
