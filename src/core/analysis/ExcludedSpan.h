#pragma once
// A stretch of a recording the eclipse fit leaves out, and who asked for it:
// the fit itself (light far below the model: a cloud, a hand on the sensor),
// the recording's notes (an interval marked "Exclure"), or the command line.

#include <vector>

namespace kavorn {

enum class ExclusionSource { Fit, Notes, Option };

// Times on the recorded time scale of the analysis: seconds since the
// midnight (UT) of the sequence's day as its stamps say, past 86400 for a
// sequence that crosses midnight.
struct ExcludedSpan {
    double from = 0;
    double to = 0;
    ExclusionSource source = ExclusionSource::Option;

    bool holds(double t) const { return t >= from && t <= to; }
    bool operator==(const ExcludedSpan&) const = default;
};

using ExcludedSpans = std::vector<ExcludedSpan>;

}  // namespace kavorn
