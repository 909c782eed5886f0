#pragma once
// Every reading of a live acquisition, kept for the chart in as little
// memory as a night of readings allows: a point is two floats (8 bytes),
// which hold the instrument's 24-bit time stamps and light values exactly,
// in chunks of fixed size that are never moved, with the lowest and highest
// light of each block of 64 points beside them. Drawing a range of points as
// one stroke per pixel column then reads blocks, not points.
//
// Points stay in the order they arrived. They form segments: a point whose
// time stamp goes back (a new stream, the instrument's clock passing
// midnight) starts a new one, so that within a segment the time stamps never
// decrease and the points of a time range are found by bisection. Past
// MaxSegments, a point that goes back joins the last segment, which is then
// no longer ordered and is drawn by a walk over all its points.

#include <QtGlobal>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace kavorn {

class LiveHistory {
public:
    static constexpr int MaxSegments = 256;
    static constexpr int BlockPoints = 64;
    static constexpr qsizetype ChunkPoints = qsizetype(1) << 16;

    struct Segment {
        qsizetype from = 0;  // first point
        qsizetype to = 0;    // one past the last
        bool ordered = true;
    };
    // Lowest and highest light of a set of points.
    struct Span {
        float low = 0;
        float high = 0;
    };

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
    qsizetype firstAtOrAfter(const Segment& segment, double key) const;
    // The first point whose time stamp is after `key`, or segment.to.
    qsizetype firstAfter(const Segment& segment, double key) const;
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
    struct Chunk {
        std::array<Point, ChunkPoints> points;
        std::array<Span, BlocksPerChunk> blocks;
    };

    const Point& point(qsizetype i) const { return m_chunks[size_t(i / ChunkPoints)]->points[size_t(i % ChunkPoints)]; }
    const Span& block(qsizetype b) const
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

}  // namespace kavorn
