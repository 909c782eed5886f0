#pragma once
// Every reading of a live acquisition, kept for the chart in as little
// memory as a night of readings allows: a point is two floats (8 bytes),
// which hold the instrument's 24-bit time stamps and light values exactly,
// in chunks of fixed size that are never moved, with the lowest and highest
// light of each block of 64 points beside them. Finding a time in the
// history and drawing a range of points as one stroke per pixel column then
// read blocks, not points.
//
// Points stay in the order they arrived. They form segments: a point whose
// time stamp goes back (a new stream, the instrument's clock passing
// midnight) starts a new one, so that within a segment the time stamps never
// decrease and the points of a time range are found by bisection. Past
// MaxSegments, a point that goes back joins the last segment, which is then
// no longer ordered and is drawn by a walk over all its points.

#include "core/curves/LightEnvelope.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace kavorn {

class LiveHistory {
public:
    static constexpr int MaxSegments = 256;
    static constexpr qsizetype BlockPoints = envelope::BlockPoints;
    static constexpr qsizetype ChunkPoints = qsizetype(1) << 16;

    struct Segment {
        qsizetype from = 0;  // first point
        qsizetype to = 0;    // one past the last
        bool ordered = true;
    };
    // Lowest and highest light of a set of points.
    using Span = LightSpan<float>;

    LiveHistory();
    ~LiveHistory();
    LiveHistory(const LiveHistory&) = delete;
    LiveHistory& operator=(const LiveHistory&) = delete;

    void append(double key, double value);
    // Forgets every point and gives their memory back.
    void clear();

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    double key(qsizetype i) const { return point(i).key; }
    double value(qsizetype i) const { return point(i).value; }

    int segmentCount() const { return int(m_segmentStarts.size()); }
    Segment segment(int k) const;

    // In an ordered segment: the first point whose time stamp is at or after
    // `key`, or segment.to when none is.
    qsizetype firstAtOrAfter(const Segment& segment, double key) const
    {
        return partitionPoint(segment, [key](float k) { return k < key; });
    }
    // The first point whose time stamp is after `key`, or segment.to.
    qsizetype firstAfter(const Segment& segment, double key) const
    {
        return partitionPoint(segment, [key](float k) { return k <= key; });
    }
    // The first point at or after `key` in an ordered segment, searched
    // from point `from` on (those before it are known to be before `key`):
    // the reach widens from there, so that walking along a long night by
    // small steps reads a few neighbouring blocks each time, not the whole
    // segment's.
    qsizetype nextAtOrAfter(const Segment& segment, qsizetype from, double key) const;
    // Lowest and highest light of points [from, to), which must not be empty.
    Span spanOf(qsizetype from, qsizetype to) const;

    double minKey() const { return m_minKey; }
    double maxKey() const { return m_maxKey; }
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }

    // Memory held for the points and their block spans, in bytes.
    qsizetype bytesHeld() const;

private:
    struct Point {
        float key;
        float value;
    };
    static constexpr qsizetype BlocksPerChunk = ChunkPoints / BlockPoints;
    // A block's first time stamp (the points of a time range are found among
    // these few before the points themselves) and its lights.
    struct Block {
        float firstKey;
        Span span;
    };
    struct Chunk {
        std::array<Point, ChunkPoints> points;
        std::array<Block, BlocksPerChunk> blocks;
    };

    // The first point of an ordered segment whose time stamp fails `before`
    // (true for the stamps of a leading run): by blocks, then within one.
    template <typename Before>
    qsizetype partitionPoint(const Segment& segment, Before before) const;

    const Point& point(qsizetype i) const { return m_chunks[size_t(i / ChunkPoints)]->points[size_t(i % ChunkPoints)]; }
    const Block& block(qsizetype b) const
    {
        return m_chunks[size_t(b / BlocksPerChunk)]->blocks[size_t(b % BlocksPerChunk)];
    }

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    // First point of each segment, and whether the last one is still ordered
    // (only the last can stop being so).
    std::vector<qsizetype> m_segmentStarts;
    bool m_lastOrdered = true;
    qsizetype m_size = 0;
    double m_minKey = 0;
    double m_maxKey = 0;
    double m_minValue = 0;
    double m_maxValue = 0;
};

template <typename Before>
qsizetype LiveHistory::partitionPoint(const Segment& segment, Before before) const
{
    // Blocks whose first point lies in the segment, in order of time.
    const qsizetype firstBlock = (segment.from + BlockPoints - 1) / BlockPoints;
    qsizetype low = firstBlock;
    qsizetype high = (segment.to + BlockPoints - 1) / BlockPoints;
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (before(block(mid).firstKey))
            low = mid + 1;
        else
            high = mid;
    }
    // The answer lies after the last block that starts before it and no
    // later than the first that does not.
    qsizetype from = low > firstBlock ? std::max(segment.from, (low - 1) * BlockPoints) : segment.from;
    qsizetype to = std::min(segment.to, low * BlockPoints);
    while (from < to) {
        const qsizetype mid = from + (to - from) / 2;
        if (before(point(mid).key))
            from = mid + 1;
        else
            to = mid;
    }
    return from;
}

}  // namespace kavorn
