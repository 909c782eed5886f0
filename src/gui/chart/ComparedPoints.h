#pragma once
// A compared sequence as a curve's points: its measures placed on the chart
// as the comparison says (shifted, normalised), one ordered run.

#include "core/compare/Comparison.h"
#include "gui/chart/CurvePoints.h"

#include <algorithm>
#include <memory>

namespace kavorn {

class ComparedPoints : public CurvePoints {
public:
    ComparedPoints(std::shared_ptr<const ComparedSequence> sequence, const CurvePlacement& placement)
        : m_sequence(std::move(sequence)), m_placement(placement)
    {
    }

    const ComparedSequence& sequence() const { return *m_sequence; }
    const CurvePlacement& placement() const { return m_placement; }

    qsizetype size() const override { return m_sequence->size(); }
    int runCount() const override { return 1; }
    Run run(int) const override { return {0, size(), true}; }
    double x(qsizetype i) const override { return m_placement.x(*m_sequence, i); }
    double y(qsizetype i) const override { return m_placement.y(m_sequence->lights[size_t(i)]); }
    qsizetype firstAtOrAfter(const Run&, double x) const override
    {
        return m_sequence->firstAtOrAfter(x - m_placement.offsetSeconds);
    }
    // Times are whole hundredths: those up to `x` are those before the next
    // half hundredth.
    qsizetype firstAfter(const Run&, double x) const override
    {
        return m_sequence->firstAtOrAfter(x - m_placement.offsetSeconds + 0.005);
    }
    QCPRange yRange(qsizetype from, qsizetype to) const override
    {
        const LightRange r = m_sequence->rangeOf(from, to);
        const double a = m_placement.y(r.low);
        const double b = m_placement.y(r.high);
        return QCPRange(std::min(a, b), std::max(a, b));
    }
    std::optional<QCPRange> xExtent() const override
    {
        if (m_sequence->isEmpty())
            return std::nullopt;
        return QCPRange(x(0), x(size() - 1));
    }

private:
    std::shared_ptr<const ComparedSequence> m_sequence;
    CurvePlacement m_placement;
};

}  // namespace kavorn
