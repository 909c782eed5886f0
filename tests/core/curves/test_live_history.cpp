// The live chart's history: points kept in arrival order, cut into ordered
// segments where time stamps go back, and the lowest and highest light of
// any run of points, as a walk over the points finds them.

#include "core/curves/LiveHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kavorn;

namespace {

// A noisy light level with a few isolated spikes, over more than one chunk.
std::vector<std::pair<double, double>> noisyStream(qsizetype count)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(0, 20000);
    std::vector<std::pair<double, double>> points;
    for (qsizetype i = 0; i < count; ++i)
        points.emplace_back(double(i), double(100000 + noise(random) + (i % 9973 == 0 ? 150000 : 0)));
    return points;
}

TEST(LiveHistory, SpansOfAnyRunMatchAWalkOverItsPoints)
{
    const qsizetype count = LiveHistory::ChunkPoints + 5000;
    const auto points = noisyStream(count);
    LiveHistory history;
    for (const auto& [key, value] : points)
        history.append(key, value);
    ASSERT_EQ(history.size(), count);

    // Runs inside one block, across blocks, across the chunk boundary, whole.
    const std::pair<qsizetype, qsizetype> runs[] = {
        {0, 1},
        {3, 17},
        {63, 65},
        {10, 1000},
        {LiveHistory::ChunkPoints - 70, LiveHistory::ChunkPoints + 70},
        {0, count},
        {count - 1, count},
    };
    for (const auto& [from, to] : runs) {
        const auto [low, high] = std::minmax_element(points.begin() + from, points.begin() + to,
                                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        const LiveHistory::Span span = history.spanOf(from, to);
        EXPECT_EQ(span.low, low->second) << from << ".." << to;
        EXPECT_EQ(span.high, high->second) << from << ".." << to;
    }
    EXPECT_EQ(history.minValue(), 100000.0);
    EXPECT_EQ(history.maxKey(), double(count - 1));
}

// Two streams, the second starting in the middle of a block, with runs of
// equal stamps: bisection agrees with the standard library's.
TEST(LiveHistory, TimesAreFoundAcrossBlocksAndSegments)
{
    std::vector<double> first, second;
    for (int i = 0; i < 100000; ++i)
        first.push_back(double(i / 3));
    for (int i = 0; i < 70001; ++i)
        second.push_back(double(50 + i));
    LiveHistory history;
    for (double key : first)
        history.append(key, 1);
    for (double key : second)
        history.append(key, 2);
    ASSERT_EQ(history.segmentCount(), 2);
    ASSERT_NE(first.size() % LiveHistory::BlockPoints, 0u);

    const std::pair<int, const std::vector<double>*> segments[] = {{0, &first}, {1, &second}};
    for (const auto& [k, keys] : segments) {
        const LiveHistory::Segment segment = history.segment(k);
        for (double key : {-1.0, 0.0, 49.5, 50.0, 1000.0, 33333.0, 33334.0, 70050.0, 1e9}) {
            const auto lower = std::lower_bound(keys->begin(), keys->end(), key) - keys->begin();
            const auto upper = std::upper_bound(keys->begin(), keys->end(), key) - keys->begin();
            EXPECT_EQ(history.firstAtOrAfter(segment, key), segment.from + lower) << k << " " << key;
            EXPECT_EQ(history.firstAfter(segment, key), segment.from + upper) << k << " " << key;
        }
        // Searched on from a point known to be before the key: near it (in
        // its block, the next, far on), in the middle of equal stamps, at
        // the end of the segment.
        for (const auto& [offset, key] : std::vector<std::pair<qsizetype, double>>{
                 {0, 0.0}, {0, 20.0}, {10, 70.0}, {100, 33333.0}, {5000, 20000.0}, {0, 1e9}, {62, 70050.0}}) {
            const auto lower = std::lower_bound(keys->begin(), keys->end(), key) - keys->begin();
            const qsizetype from = segment.from + std::min<qsizetype>(offset, lower);
            EXPECT_EQ(history.nextAtOrAfter(segment, from, key), segment.from + lower) << k << " " << key;
        }
    }
}

TEST(LiveHistory, InstrumentValuesAreKeptExactly)
{
    LiveHistory history;
    history.append(8639999, 16777215);
    history.append(8639999, 0);
    EXPECT_EQ(history.key(0), 8639999.0);
    EXPECT_EQ(history.value(0), 16777215.0);
    EXPECT_EQ(history.value(1), 0.0);
}

TEST(LiveHistory, StampsThatGoBackStartASegment)
{
    LiveHistory history;
    for (double key : {10.0, 20.0, 20.0, 30.0, 5.0, 15.0, 15.0, 1.0})
        history.append(key, key * 10);
    ASSERT_EQ(history.segmentCount(), 3);
    const LiveHistory::Segment first = history.segment(0);
    const LiveHistory::Segment second = history.segment(1);
    const LiveHistory::Segment third = history.segment(2);
    EXPECT_EQ(std::make_pair(first.from, first.to), std::make_pair(qsizetype(0), qsizetype(4)));
    EXPECT_EQ(std::make_pair(second.from, second.to), std::make_pair(qsizetype(4), qsizetype(7)));
    EXPECT_EQ(std::make_pair(third.from, third.to), std::make_pair(qsizetype(7), qsizetype(8)));
    EXPECT_TRUE(first.ordered && second.ordered && third.ordered);

    // Bisection within a segment, equal stamps included.
    EXPECT_EQ(history.firstAtOrAfter(first, 20), 1);
    EXPECT_EQ(history.firstAfter(first, 20), 3);
    EXPECT_EQ(history.firstAtOrAfter(first, 31), 4);
    EXPECT_EQ(history.firstAtOrAfter(second, 0), 4);
    EXPECT_EQ(history.firstAfter(second, 15), 7);

    history.clear();
    EXPECT_EQ(history.size(), 0);
    EXPECT_EQ(history.segmentCount(), 0);
    EXPECT_EQ(history.bytesHeld(), 0);
}

TEST(LiveHistory, PastTheLastSegmentPointsJoinAnUnorderedOne)
{
    LiveHistory history;
    for (int k = 0; k < LiveHistory::MaxSegments; ++k) {
        history.append(100, k);
        history.append(200, k);
    }
    ASSERT_EQ(history.segmentCount(), LiveHistory::MaxSegments);
    EXPECT_TRUE(history.segment(LiveHistory::MaxSegments - 1).ordered);
    history.append(50, 1);
    history.append(60, 2);
    EXPECT_EQ(history.segmentCount(), LiveHistory::MaxSegments);
    const LiveHistory::Segment last = history.segment(LiveHistory::MaxSegments - 1);
    EXPECT_FALSE(last.ordered);
    EXPECT_EQ(last.to, history.size());
    EXPECT_EQ(history.key(history.size() - 2), 50.0);  // still in arrival order
    EXPECT_TRUE(history.segment(0).ordered);
}

}  // namespace
