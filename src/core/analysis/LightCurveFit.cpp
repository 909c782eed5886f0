#include "core/analysis/LightCurveFit.h"

#include "core/analysis/Atmosphere.h"
#include "core/analysis/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kavorn {

namespace {

// The unknowns of the descent, in the order of its vectors. The baseline's
// shape is the slope of the line, or the extinction of the atmosphere.
enum Unknown : std::size_t { Level, Shape, Floor, Offset };
constexpr std::size_t UnknownCount = 4;
using ByUnknown = Vector<UnknownCount>;  // one figure per unknown, in their order

constexpr double SearchStep = 1.0;  // seconds between offsets of the first search
// Extinctions the first search tries, magnitudes per airmass: a clear
// mountain sky to a hazy horizon; the descent then fits it.
constexpr std::array<double, 4> SearchExtinctions{0.1, 0.2, 0.35, 0.6};
constexpr int MostIterations = 60;
constexpr double OffsetSettled = 1e-4;  // seconds
// Readings a second: residuals are averaged over blocks of this many to
// see whether their noise is correlated over time.
constexpr std::size_t BlockLength = 100;

double& valueOf(FittedLight& fit, Unknown unknown)
{
    switch (unknown) {
        case Level:
            return fit.level;
        case Shape:
            return fit.law == BaselineLaw::Line ? fit.slope : fit.extinction;
        case Floor:
            return fit.floor;
        case Offset:
            break;
    }
    return fit.clockOffset;
}

void addStep(FittedLight& fit, const ByUnknown& step)
{
    for (const Unknown u : {Level, Shape, Floor, Offset})
        valueOf(fit, u) += step[u];
}

// What the prediction says at one instant of the sky's time. The rates are
// only needed for the derivative by the offset.
struct Sky {
    double fraction = 0, fractionRate = 0;
    double airmass = 0, airmassRate = 0;  // the atmosphere's law only
};

inline Sky skyAt(const PredictedLight& model, BaselineLaw law, double seconds, bool withRates)
{
    Sky sky;
    sky.fraction = model.fractionAt(seconds);
    if (withRates)
        sky.fractionRate = model.fractionRateAt(seconds);
    if (law == BaselineLaw::Extinction) {
        sky.airmass = model.airmassAt(seconds);
        if (withRates)
            sky.airmassRate = model.airmassRateAt(seconds);
    }
    return sky;
}

// The model of a reading at recorded time t (LightCurveFit.h), with its
// derivative by each unknown.
struct Term {
    double baseline = 0;
    double value = 0;
    ByUnknown gradient{};
};

inline Term term(const FittedLight& fit, const Sky& sky, double t)
{
    const double f = sky.fraction;
    Term term;
    if (fit.law == BaselineLaw::Line) {
        const double tau = (t - fit.reference) / 3600;
        term.baseline = fit.level + fit.slope * tau;
        term.value = term.baseline * f + fit.floor;
        term.gradient = {f, tau * f, 1, -term.baseline * sky.fractionRate};
        return term;
    }
    const double x = sky.airmass;
    const double through = transmission(fit.extinction, x);
    const double throughRate = -MagnitudeToLog * fit.extinction * sky.airmassRate * through;
    term.baseline = fit.level * through;
    term.value = term.baseline * f + fit.floor;
    term.gradient = {through * f, -fit.level * f * through * MagnitudeToLog * x, 1,
                     -fit.level * (through * sky.fractionRate + throughRate * f)};
    return term;
}

Term termAt(const PredictedLight& model, const FittedLight& fit, double t, bool withRates = true)
{
    return term(fit, skyAt(model, fit.law, t - fit.clockOffset, withRates), t);
}

// Means over each second of readings, for the first search.
struct Bins {
    std::vector<double> times, lights, weights;
};

Bins binBySecond(std::span<const double> times, std::span<const double> lights)
{
    Bins bins;
    std::size_t i = 0;
    while (i < times.size()) {
        const double end = std::floor(times[i]) + 1;
        double t = 0, l = 0;
        std::size_t n = 0;
        for (; i < times.size() && times[i] < end; ++i, ++n) {
            t += times[i];
            l += lights[i];
        }
        if (n == 0) {  // a time that goes back: a bin of its own
            n = 1;
            t = times[i];
            l = lights[i];
            ++i;
        }
        bins.times.push_back(t / n);
        bins.lights.push_back(l / n);
        bins.weights.push_back(static_cast<double>(n));
    }
    return bins;
}

// The model's fraction (and the Sun's airmass) at each bin for one offset.
void sample(const PredictedLight& model, const Bins& bins, BaselineLaw law, double offset, std::vector<Sky>& out)
{
    out.resize(bins.times.size());
    for (std::size_t i = 0; i < bins.times.size(); ++i)
        out[i] = skyAt(model, law, bins.times[i] - offset, false);
}

// The fit of the bins on the unknowns the model is linear in, the others
// held, and the sum of squares it leaves.
struct Trial {
    FittedLight fit;
    double sumOfSquares = std::numeric_limits<double>::infinity();
};

template <Unknown... Linear>
Trial linearTrial(const Bins& bins, const std::vector<Sky>& sky, const FittedLight& held)
{
    constexpr std::size_t N = sizeof...(Linear);
    NormalEquations<N> equations;
    for (std::size_t i = 0; i < bins.times.size(); ++i) {
        const ByUnknown gradient = term(held, sky[i], bins.times[i]).gradient;
        equations.add({gradient[Linear]...}, bins.lights[i], bins.weights[i]);
    }
    const std::optional<Vector<N>> x = equations.solve();
    Trial trial;
    if (!x)
        return trial;
    trial.fit = held;
    std::size_t k = 0;
    ((valueOf(trial.fit, Linear) = (*x)[k++]), ...);
    trial.sumOfSquares = equations.residualSumOfSquares(*x);
    return trial;
}

Trial firstSearch(const PredictedLight& model, const Bins& bins, BaselineLaw law, double reference)
{
    Trial best;
    FittedLight held;
    held.law = law;
    held.reference = reference;
    std::vector<Sky> sky;
    for (double offset = -OffsetSearchSeconds; offset <= OffsetSearchSeconds; offset += SearchStep) {
        held.clockOffset = offset;
        sample(model, bins, law, offset, sky);
        if (law == BaselineLaw::Line) {
            // light = level f + slope tau f + floor
            const Trial trial = linearTrial<Level, Shape, Floor>(bins, sky, held);
            if (trial.sumOfSquares < best.sumOfSquares)
                best = trial;
            continue;
        }
        for (const double k : SearchExtinctions) {
            // light = level T(k) f + floor
            held.extinction = k;
            const Trial trial = linearTrial<Level, Floor>(bins, sky, held);
            if (trial.sumOfSquares < best.sumOfSquares)
                best = trial;
        }
    }
    return best;
}

// One pass over the readings: the sum of squares of the residuals, and the
// normal equations of a Gauss-Newton step.
NormalEquations<UnknownCount> pass(const PredictedLight& model, const FittedLight& fit, std::span<const double> times,
                                   std::span<const double> lights)
{
    NormalEquations<UnknownCount> equations;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const Term term = termAt(model, fit, times[i]);
        equations.add(term.gradient, lights[i] - term.value);
    }
    return equations;
}

// How much larger the noise of one-second means is than white noise would
// make it: correlated noise (scintillation, haze) settles the offset less
// than the count of readings suggests.
double correlationFactor(const PredictedLight& model, const FittedLight& fit, std::span<const double> times,
                         std::span<const double> lights, double variance)
{
    double sumOfMeans = 0;
    std::size_t blocks = 0;
    for (std::size_t start = 0; start + BlockLength <= times.size(); start += BlockLength) {
        double sum = 0;
        for (std::size_t i = start; i < start + BlockLength; ++i)
            sum += lights[i] - termAt(model, fit, times[i]).value;
        const double mean = sum / BlockLength;
        sumOfMeans += mean * mean;
        ++blocks;
    }
    if (blocks < 10 || variance <= 0)
        return 1;
    const double ratio = sumOfMeans / blocks / (variance / BlockLength);
    return std::sqrt(std::max(1.0, ratio));
}

}  // namespace

FittedLight::ModelPoint FittedLight::modelAt(const PredictedLight& model, double t) const
{
    const Term term = termAt(model, *this, t, false);
    return {term.baseline, term.value};
}

FittedLight fitLightCurve(const PredictedLight& model, std::span<const double> times, std::span<const double> lights,
                          BaselineLaw law)
{
    if (times.size() < 2 * UnknownCount || times.size() != lights.size())
        return {};
    const double reference = (times.front() + times.back()) / 2;
    const Trial start = firstSearch(model, binBySecond(times, lights), law, reference);
    if (!std::isfinite(start.sumOfSquares))
        return {};

    FittedLight fit = start.fit;
    NormalEquations<UnknownCount> current = pass(model, fit, times, lights);
    double damping = 1e-3;
    int iterations = 0;
    bool converged = false;
    while (iterations < MostIterations && !converged) {
        ++iterations;
        Matrix<UnknownCount> a = current.normal;
        for (std::size_t i = 0; i < UnknownCount; ++i)
            a[i][i] *= 1 + damping;
        std::optional<ByUnknown> step = solveLinear(a, current.right);
        if (!step)
            break;
        (*step)[Offset] = std::clamp((*step)[Offset], -10.0, 10.0);
        FittedLight trial = fit;
        addStep(trial, *step);
        const NormalEquations<UnknownCount> next = pass(model, trial, times, lights);
        if (next.sumOfSquares <= current.sumOfSquares) {
            const double gain = current.sumOfSquares - next.sumOfSquares;
            fit = trial;
            current = next;
            damping = std::max(damping / 10, 1e-9);
            converged = std::abs((*step)[Offset]) < OffsetSettled && gain <= 1e-8 * current.sumOfSquares;
        } else {
            damping *= 10;
            // No step lowers the sum any more: the minimum is reached.
            converged = damping > 1e6;
        }
    }

    fit.iterations = iterations;
    fit.converged = converged;
    const auto n = static_cast<double>(times.size());
    const double variance = current.sumOfSquares / std::max(1.0, n - UnknownCount);
    fit.noise = std::sqrt(variance);
    // The offset's variance: its element of the inverse of the normal matrix.
    ByUnknown unit{};
    unit[Offset] = 1;
    const std::optional<ByUnknown> column = solveLinear(current.normal, unit);
    if (column && (*column)[Offset] > 0)
        fit.clockOffsetUncertainty =
            std::sqrt(variance * (*column)[Offset]) * correlationFactor(model, fit, times, lights, variance);
    else
        fit.converged = false;
    return fit;
}

std::optional<double> localShift(const PredictedLight& model, const FittedLight& fit, std::span<const double> times,
                                 std::span<const double> lights, double from, double to)
{
    const auto first = static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), from) - times.begin());
    const auto last = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), to) - times.begin());
    if (last <= first + 2 * BlockLength)
        return std::nullopt;
    FittedLight shifted = fit;
    for (int iteration = 0; iteration < MostIterations; ++iteration) {
        double jr = 0, jj = 0;
        for (std::size_t i = first; i < last; ++i) {
            const Term term = termAt(model, shifted, times[i]);
            jr += term.gradient[Offset] * (lights[i] - term.value);
            jj += term.gradient[Offset] * term.gradient[Offset];
        }
        if (!(jj > 0))
            return std::nullopt;
        const double step = std::clamp(jr / jj, -2.0, 2.0);
        shifted.clockOffset += step;
        if (std::abs(shifted.clockOffset - fit.clockOffset) > 30)
            return std::nullopt;
        if (std::abs(step) < OffsetSettled)
            return shifted.clockOffset - fit.clockOffset;
    }
    return std::nullopt;
}

}  // namespace kavorn
