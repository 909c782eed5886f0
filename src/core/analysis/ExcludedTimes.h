#pragma once
// A stretch to leave out given by times of day (the command line, a note),
// placed on the recorded time scale of one sequence. A sequence that runs
// past midnight holds each time of day after it twice on its axis (t and
// t + 86400): the time is put at the instant of the sequence that has it.

#include "core/analysis/ExcludedSpan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kavorn {

struct TimeOfDaySpan {
    double from = 0;  // seconds since midnight, 0 to 86400
    double to = 0;    // before `from`: the stretch runs past midnight
    ExclusionSource source = ExclusionSource::Option;
};

// `secondsOfDay` on the axis of a sequence recorded from `first` to `last`:
// inside the sequence if one of its days has it there, else nearest to it.
inline double placeTimeOfDay(double secondsOfDay, double first, double last)
{
    constexpr double Day = 86400;
    double best = secondsOfDay;
    double bestDistance = INFINITY;
    const double firstDay = std::floor(first / Day);
    for (const double day : std::array{firstDay - 1, firstDay, firstDay + 1, firstDay + 2}) {
        const double t = secondsOfDay + day * Day;
        const double distance = t < first ? first - t : (t > last ? t - last : 0);
        if (distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    return best;
}

inline ExcludedSpan placeOnSequence(const TimeOfDaySpan& span, double first, double last)
{
    const double from = placeTimeOfDay(span.from, first, last);
    double to = placeTimeOfDay(span.to, first, last);
    if (to < from)
        to = from + std::fmod(span.to - span.from + 86400, 86400);
    return {from, to, span.source};
}

}  // namespace kavorn
