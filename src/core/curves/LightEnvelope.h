#pragma once
// The lowest and highest light of runs of readings, for charts of millions of
// them: the readings are cut into blocks of 64 whose lowest and highest light
// are kept beside them, and the span of any run is then read from a few
// single readings at its ends and the blocks between. A chart that draws one
// stroke per pixel column reads a column's span in a few steps whatever the
// number of readings in it. Recorded, compared and live curves all keep
// their blocks this way.

#include <QtGlobal>

#include <algorithm>
#include <span>
#include <vector>

namespace kavorn {

// Lowest and highest light of a set of readings.
template <typename Light>
struct LightSpan {
    Light low = 0;
    Light high = 0;

    static LightSpan of(Light light) { return {light, light}; }
    void take(const LightSpan& other)
    {
        low = std::min(low, other.low);
        high = std::max(high, other.high);
    }
};

namespace envelope {

inline constexpr qsizetype BlockPoints = 64;

// The span of readings [from, to), which must not be empty: single readings
// up to a block's start, whole blocks, then single readings again.
// `lightAt(i)` gives reading i's light, `blockAt(b)` block b's span.
template <typename Light, typename LightAt, typename BlockAt>
LightSpan<Light> spanOf(qsizetype from, qsizetype to, LightAt&& lightAt, BlockAt&& blockAt)
{
    LightSpan<Light> span = LightSpan<Light>::of(lightAt(from));
    qsizetype i = from;
    for (; i < to && i % BlockPoints != 0; ++i)
        span.take(LightSpan<Light>::of(lightAt(i)));
    for (; i + BlockPoints <= to; i += BlockPoints)
        span.take(blockAt(i / BlockPoints));
    for (; i < to; ++i)
        span.take(LightSpan<Light>::of(lightAt(i)));
    return span;
}

// The blocks of a whole run of lights, the last one possibly shorter.
template <typename Light>
std::vector<LightSpan<Light>> blocksOf(std::span<const Light> lights)
{
    std::vector<LightSpan<Light>> blocks;
    blocks.reserve(size_t((qsizetype(lights.size()) + BlockPoints - 1) / BlockPoints));
    for (size_t from = 0; from < lights.size(); from += size_t(BlockPoints)) {
        const auto block = lights.subspan(from, std::min(lights.size() - from, size_t(BlockPoints)));
        const auto [low, high] = std::minmax_element(block.begin(), block.end());
        blocks.push_back({*low, *high});
    }
    return blocks;
}

// Takes the light of the reading at `index` into its block's span, readings
// being appended one by one.
template <typename Light>
void appendTo(LightSpan<Light>& block, qsizetype index, Light light)
{
    if (index % BlockPoints == 0)
        block = LightSpan<Light>::of(light);
    else
        block.take(LightSpan<Light>::of(light));
}

}  // namespace envelope

}  // namespace kavorn
