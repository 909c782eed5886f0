#pragma once
// What a curve drawn by CurvePlottable reads: its points in the chart's
// coordinates, in runs whose x never decreases (a point of a run at a time
// is found by bisection), with the lowest and highest y of any range of
// points read from blocks rather than point by point. A compared sequence is
// one run; the live history starts a run wherever its time stamps go back,
// and past its last run of order, a run may be unordered: it is drawn by a
// walk over its points.

#include <qcustomplot.h>

#include <algorithm>
#include <optional>

namespace kavorn {

class CurvePoints {
public:
    struct Run {
        qsizetype from = 0;  // first point
        qsizetype to = 0;    // one past the last
        bool ordered = true;
    };

    virtual ~CurvePoints() = default;

    virtual qsizetype size() const = 0;
    virtual int runCount() const = 0;
    virtual Run run(int k) const = 0;

    virtual double x(qsizetype i) const = 0;
    virtual double y(qsizetype i) const = 0;
    // In an ordered run: the first point whose x is at or after `x`, or
    // run.to when none is; the first point whose x is after `x`.
    virtual qsizetype firstAtOrAfter(const Run& run, double x) const = 0;
    virtual qsizetype firstAfter(const Run& run, double x) const = 0;
    // The same as firstAtOrAfter, knowing that the points before `from` are
    // before `x`: where the answer is near (the next pixel column), a search
    // from there reads less of a long curve.
    virtual qsizetype nextAtOrAfter(const Run& run, qsizetype from, double x) const
    {
        return std::max(from, firstAtOrAfter(run, x));
    }
    // Lowest and highest y of points [from, to), which must not be empty.
    virtual QCPRange yRange(qsizetype from, qsizetype to) const = 0;
    // From the lowest x to the highest; nothing when there is no point.
    virtual std::optional<QCPRange> xExtent() const = 0;
};

}  // namespace kavorn
