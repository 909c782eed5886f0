#include "core/analysis/LightCurveFit.h"

#include "core/analysis/Atmosphere.h"
#include "core/analysis/LeastSquares.h"
#include "core/base/Median.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kavorn {

namespace {

// The unknowns of the descent, in the order of its vectors. The baseline's
// shape is the slope of the line, or the extinction of the atmosphere; the
// limb darkening is held (its column left empty and pinned by one row) unless
// the recording holds the inner contacts.
enum Unknown : std::size_t { Level, Shape, Floor, Offset, Limb };
constexpr std::size_t UnknownCount = 5;
using ByUnknown = Vector<UnknownCount>;  // one figure per unknown, in their order

// Seconds between offsets of the first search: every few seconds over the
// whole range (the valley of the sum of squares is wider than that), then
// each second around the best.
constexpr double CoarseSearchStep = 3.0;
constexpr double SearchStep = 1.0;
// Extinctions the first search tries, magnitudes per airmass: a clear
// mountain sky to a hazy horizon; the descent then fits it.
constexpr std::array<double, 4> SearchExtinctions{0.1, 0.2, 0.35, 0.6};

// The descent (Marquardt's damping of Gauss-Newton steps).
constexpr int MostIterations = 60;            // steps of one descent
constexpr double FirstDamping = 1e-3;         // share of each unknown's curvature added to it
constexpr double LeastDamping = 1e-9;         // a step that lowers the sum divides the damping by ten, down to this
constexpr double MostDamping = 1e6;           // past this no step can be found: the descent has stalled
constexpr double MostOffsetStep = 10;         // seconds: the offset moves no further in one step
constexpr double MostLimbStep = 0.2;          // nor the limb darkening
constexpr double OffsetSettled = 1e-4;        // seconds: a smaller step of the offset ends the descent...
constexpr double RelativeGainSettled = 1e-8;  // ...with a gain below this share of the sum of squares
// The minimum is reached when the linearised model says no step can lower the
// sum of squares by more than this share of it (its rounding).
constexpr double RelativeSlopeSettled = 1e-12;

// The reweighting.
constexpr int MostReweightings = 8;
constexpr int SearchedReweightings = 3;  // the first ones search every offset again
// A second's weight against its residual z in robust spreads: 1 down to
// -RejectionCore (noise alone, not to be leant on one way), then a biweight
// falling to 0 at -RejectionWidth and below.
constexpr double RejectionCore = 3;
constexpr double RejectionWidth = 6;
constexpr double NeighbourLow = 1.5;    // robust spreads below: a neighbour of a second left out goes too
constexpr double MadToSpread = 1.4826;  // median absolute deviation to standard deviation, normal noise
// A second is judged against the light modelled, but never less than this
// share of the baseline: deep in the eclipse a small error of the model would
// otherwise look like a cloud.
constexpr double RelativeFloor = 0.1;
constexpr double WeightSettled = 0.02;  // largest change of a second's weight that ends the reweighting
// Readings a second's mean must hold to judge that second on its own.
constexpr std::size_t FewestInSecond = 10;

// A contact read on the curve (localShift).
constexpr std::size_t FewestLocalReadings = 100;  // twice this many readings at least
constexpr double MostLocalStep = 2;               // seconds a step
constexpr double FarthestLocalShift = 30;         // seconds from the fitted offset

double& valueOf(FittedLight& fit, Unknown unknown)
{
    switch (unknown) {
        case Level:
            return fit.level;
        case Shape:
            return fit.law == BaselineLaw::Line ? fit.slope : fit.extinction;
        case Floor:
            return fit.floor;
        case Limb:
            return fit.limbDarkening;
        case Offset:
            break;
    }
    return fit.clockOffset;
}

void addStep(FittedLight& fit, const ByUnknown& step)
{
    for (const Unknown u : {Level, Shape, Floor, Offset, Limb})
        valueOf(fit, u) += step[u];
    fit.limbDarkening = std::clamp(fit.limbDarkening, 0.0, 1.0);
}

// What the prediction says at one instant of the sky's time. The rates are
// only needed for the derivatives by the offset and the limb darkening.
struct Sky {
    double fraction = 0, fractionRate = 0, fractionByLimb = 0;
    double airmass = 0, airmassRate = 0;  // the atmosphere's law only
};

inline Sky skyAt(const PredictedLight& model, const FittedLight& fit, double seconds, bool withRates)
{
    Sky sky;
    const double u = fit.limbDarkening;
    sky.fraction = model.fractionAt(seconds, u);
    if (withRates) {
        sky.fractionRate = model.fractionRateAt(seconds, u);
        if (fit.limbDarkeningFitted)
            sky.fractionByLimb = model.fractionByLimbDarkeningAt(seconds, u);
    }
    const BaselineLaw law = fit.law;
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
        term.gradient = {f, tau * f, 1, -term.baseline * sky.fractionRate, term.baseline * sky.fractionByLimb};
        return term;
    }
    const double x = sky.airmass;
    const double through = transmission(fit.extinction, x);
    const double throughRate = -MagnitudeToLog * fit.extinction * sky.airmassRate * through;
    term.baseline = fit.level * through;
    term.value = term.baseline * f + fit.floor;
    term.gradient = {through * f, -fit.level * f * through * MagnitudeToLog * x, 1,
                     -fit.level * (through * sky.fractionRate + throughRate * f), term.baseline * sky.fractionByLimb};
    return term;
}

Term termAt(const PredictedLight& model, const FittedLight& fit, double t, bool withRates = true)
{
    return term(fit, skyAt(model, fit, t - fit.clockOffset, withRates), t);
}

}  // namespace

SecondMeans meansBySecond(std::span<const double> times, std::span<const double> lights,
                          std::span<const std::uint8_t> usable)
{
    SecondMeans bins;
    std::size_t i = 0;
    while (i < times.size()) {
        const std::size_t first = i;
        const double end = std::floor(times[i]) + 1;
        double t = 0, l = 0, n = 0;
        do {
            if (usable.empty() || usable[i] != 0) {
                t += times[i];
                l += lights[i];
                ++n;
            }
            ++i;
        } while (i < times.size() && times[i] < end && times[i] >= times[i - 1]);
        if (n == 0)
            continue;
        bins.times.push_back(t / n);
        bins.lights.push_back(l / n);
        bins.counts.push_back(n);
        bins.begin.push_back(first);
        bins.end.push_back(i);
    }
    return bins;
}

double relativeResidual(const PredictedLight& model, const FittedLight& fit, double t, double light)
{
    const Term term = termAt(model, fit, t, false);
    return (light - term.value) / std::max(std::abs(term.value), RelativeFloor * std::abs(term.baseline));
}

namespace {

// The model's fraction (and the Sun's airmass) at each bin for one offset.
void sample(const PredictedLight& model, const SecondMeans& bins, const FittedLight& held, std::vector<Sky>& out)
{
    out.resize(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i)
        out[i] = skyAt(model, held, bins.times[i] - held.clockOffset, false);
}

// The fit of the bins on the unknowns the model is linear in, the others
// held, and the sum of squares it leaves.
struct Trial {
    FittedLight fit;
    double sumOfSquares = std::numeric_limits<double>::infinity();
};

template <Unknown... Linear>
Trial linearTrial(const SecondMeans& bins, std::span<const double> weights, const std::vector<Sky>& sky,
                  const FittedLight& held)
{
    constexpr std::size_t N = sizeof...(Linear);
    LeastSquares<N> squares;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const ByUnknown gradient = term(held, sky[i], bins.times[i]).gradient;
        squares.add({gradient[Linear]...}, bins.lights[i], bins.counts[i] * weights[i]);
    }
    const std::optional<Vector<N>> x = squares.solve();
    Trial trial;
    if (!x)
        return trial;
    trial.fit = held;
    std::size_t k = 0;
    ((valueOf(trial.fit, Linear) = (*x)[k++]), ...);
    trial.sumOfSquares = squares.residualSumOfSquares();
    return trial;
}

// The best trial over offsets `from` to `to`, the unknowns the model is
// not linear in but the offset held as in `held`.
void searchOffsets(const PredictedLight& model, const SecondMeans& bins, std::span<const double> weights,
                   FittedLight held, double from, double to, double step, Trial& best)
{
    const BaselineLaw law = held.law;
    std::vector<Sky> sky;
    for (double offset = from; offset <= to + 1e-9; offset += step) {
        held.clockOffset = offset;
        sample(model, bins, held, sky);
        if (law == BaselineLaw::Line) {
            // light = level f + slope tau f + floor
            const Trial trial = linearTrial<Level, Shape, Floor>(bins, weights, sky, held);
            if (trial.sumOfSquares < best.sumOfSquares)
                best = trial;
            continue;
        }
        for (const double k : SearchExtinctions) {
            // light = level T(k) f + floor
            held.extinction = k;
            const Trial trial = linearTrial<Level, Floor>(bins, weights, sky, held);
            if (trial.sumOfSquares < best.sumOfSquares)
                best = trial;
        }
    }
}

// Every offset of the range, coarsely, then each second around the best.
Trial firstSearch(const PredictedLight& model, const SecondMeans& bins, std::span<const double> weights,
                  const FittedLight& from)
{
    Trial best;
    searchOffsets(model, bins, weights, from, -OffsetSearchSeconds, OffsetSearchSeconds, CoarseSearchStep, best);
    if (!std::isfinite(best.sumOfSquares))
        return best;
    const double centre = best.fit.clockOffset;
    const double reach = CoarseSearchStep - SearchStep;
    searchOffsets(model, bins, weights, from, std::max(centre - reach, -OffsetSearchSeconds),
                  std::min(centre + reach, OffsetSearchSeconds), SearchStep, best);
    return best;
}

// The readings, with the weight each has in the descent.
struct Readings {
    std::span<const double> times, lights;
    std::vector<float> weights;
};

// One pass over the readings: the least-squares problem of a Gauss-Newton
// step, whose sumOfSquares() is that of the residuals at `fit`.
LeastSquares<UnknownCount> pass(const PredictedLight& model, const FittedLight& fit, const Readings& r)
{
    LeastSquares<UnknownCount> squares;
    for (std::size_t i = 0; i < r.times.size(); ++i) {
        if (r.weights[i] == 0)
            continue;
        const Term term = termAt(model, fit, r.times[i]);
        squares.add(term.gradient, r.lights[i] - term.value, r.weights[i]);
    }
    if (!fit.limbDarkeningFitted) {
        ByUnknown pin{};
        pin[Limb] = 1;
        squares.add(pin, 0);
    }
    return squares;
}

struct Descent {
    FittedLight fit;
    LeastSquares<UnknownCount> last;  // at the fit
    int steps = 0;
};

// Damped Gauss-Newton steps from `start` until the slope vanishes.
Descent descend(const PredictedLight& model, const FittedLight& start, const Readings& r)
{
    Descent d{start, pass(model, start, r)};
    double damping = FirstDamping;
    d.fit.status = FitStatus::Stalled;
    for (int iteration = 0; iteration < MostIterations; ++iteration) {
        const double cost = d.last.sumOfSquares();
        // What the full Gauss-Newton step would gain, as the linearised model
        // sees it: nothing left to gain is the minimum.
        if (d.last.explainedSumOfSquares() <= RelativeSlopeSettled * cost) {
            d.fit.status = FitStatus::Converged;
            return d;
        }
        std::optional<ByUnknown> step = d.last.solve(damping);
        if (!step) {
            d.fit.status = FitStatus::Singular;
            return d;
        }
        ++d.steps;
        (*step)[Offset] = std::clamp((*step)[Offset], -MostOffsetStep, MostOffsetStep);
        (*step)[Limb] = std::clamp((*step)[Limb], -MostLimbStep, MostLimbStep);
        FittedLight trial = d.fit;
        addStep(trial, *step);
        LeastSquares<UnknownCount> next = pass(model, trial, r);
        if (next.sumOfSquares() <= cost) {
            const double gain = cost - next.sumOfSquares();
            d.fit = trial;
            d.last = next;
            damping = std::max(damping / 10, LeastDamping);
            if (std::abs((*step)[Offset]) < OffsetSettled && gain <= RelativeGainSettled * cost) {
                d.fit.status = FitStatus::Converged;
                return d;
            }
        } else {
            damping *= 10;
            if (damping > MostDamping)
                return d;  // stalled: no step lowers the sum though the slope is not flat
        }
    }
    return d;
}

double median(std::vector<double> values)
{
    return medianOf(std::move(values)).value_or(0);
}

// The weight of each second from the fit: a one-sided biweight of its
// residual over the robust spread, and the low neighbours of a second left
// out left out too (a cloud's soft edge). Sets the fit's relative noise.
std::vector<double> secondWeights(const PredictedLight& model, FittedLight& fit, const SecondMeans& bins)
{
    std::vector<double> residual(bins.size());
    for (std::size_t b = 0; b < bins.size(); ++b)
        residual[b] = relativeResidual(model, fit, bins.times[b], bins.lights[b]);
    const double centre = median(residual);
    std::vector<double> deviation(bins.size());
    for (std::size_t b = 0; b < bins.size(); ++b)
        deviation[b] = std::abs(residual[b] - centre);
    // The spread of a mean over a full second; a shorter one is noisier.
    double full = 0;
    for (const double n : bins.counts)
        full = std::max(full, n);
    const double spread = MadToSpread * median(deviation);
    fit.relativeNoise = spread;
    std::vector<double> z(bins.size()), weights(bins.size(), 1.0);
    if (!(spread > 0))
        return weights;
    for (std::size_t b = 0; b < bins.size(); ++b) {
        const double scale =
            spread * std::sqrt(full / std::max(bins.counts[b], std::min(full, double(FewestInSecond))));
        z[b] = (residual[b] - centre) / scale;
        if (z[b] >= -RejectionCore)
            continue;
        const double share = (z[b] + RejectionCore) / (RejectionWidth - RejectionCore);
        weights[b] = share <= -1 ? 0 : (1 - share * share) * (1 - share * share);
    }
    // The soft edges: spread each run of seconds left out over its low neighbours.
    for (std::size_t b = 1; b < bins.size(); ++b) {
        if (weights[b - 1] == 0 && z[b] < -NeighbourLow)
            weights[b] = 0;
    }
    for (std::size_t b = bins.size() - 1; b-- > 0;) {
        if (weights[b + 1] == 0 && z[b] < -NeighbourLow)
            weights[b] = 0;
    }
    return weights;
}

void spreadOverReadings(const SecondMeans& bins, std::span<const double> secondWeights,
                        std::span<const std::uint8_t> usable, std::vector<float>& weights)
{
    std::fill(weights.begin(), weights.end(), 0.0f);
    for (std::size_t b = 0; b < bins.size(); ++b) {
        for (std::size_t i = bins.begin[b]; i < bins.end[b]; ++i) {
            if (usable.empty() || usable[i] != 0)
                weights[i] = static_cast<float>(secondWeights[b]);
        }
    }
}

// How much larger the noise of one-second means is than white noise would
// make it: correlated noise (scintillation, haze, what is left of a cloud)
// settles the offset less than the count of readings suggests.
double correlationFactor(const PredictedLight& model, const FittedLight& fit, const SecondMeans& bins,
                         std::span<const double> secondWeights, double variance)
{
    double sum = 0, weight = 0;
    for (std::size_t b = 0; b < bins.size(); ++b) {
        if (secondWeights[b] == 0 || bins.counts[b] < FewestInSecond)
            continue;
        const double mean = bins.lights[b] - termAt(model, fit, bins.times[b], false).value;
        sum += secondWeights[b] * bins.counts[b] * mean * mean;
        weight += secondWeights[b];
    }
    if (weight < 10 || variance <= 0)
        return 1;
    return std::sqrt(std::max(1.0, sum / weight / variance));
}

// The weight of each second's mean in the descent: its count times its own.
void weighTerms(const SecondMeans& bins, std::span<const double> secondWeights, std::vector<float>& weights)
{
    for (std::size_t b = 0; b < bins.size(); ++b)
        weights[b] = static_cast<float>(bins.counts[b] * secondWeights[b]);
}

}  // namespace

FittedLight::ModelPoint FittedLight::modelAt(const PredictedLight& model, double t) const
{
    const Term term = termAt(model, *this, t, false);
    return {term.baseline, term.value};
}

namespace {

// The reweighting on the one-second means, from `prior` until the weights
// of the seconds settle; nothing when no offset can be fitted.
struct Settled {
    Descent descent;
    std::vector<double> seconds;  // the weight of each second
    int iterations = 0;
};

std::optional<Settled> settleWeights(const PredictedLight& model, const SecondMeans& bins, const FittedLight& prior,
                                     bool robust)
{
    Settled s{{prior, {}, 0}, std::vector<double>(bins.size(), 1.0), 0};
    Readings means{bins.times, bins.lights, std::vector<float>(bins.size())};
    weighTerms(bins, s.seconds, means.weights);
    Descent& d = s.descent;
    for (int round = 0;; ++round) {
        FittedLight start = d.fit;
        if (round < SearchedReweightings) {
            const Trial trial = firstSearch(model, bins, s.seconds, round == 0 ? prior : d.fit);
            if (!std::isfinite(trial.sumOfSquares))
                return std::nullopt;
            start = trial.fit;
        }
        d = descend(model, start, means);
        s.iterations += d.steps;
        d.fit.reweightings = round;
        if (!robust || d.fit.status == FitStatus::Singular || round + 1 >= MostReweightings)
            return s;
        const std::vector<double> next = secondWeights(model, d.fit, bins);
        double change = 0;
        for (std::size_t b = 0; b < bins.size(); ++b)
            change = std::max(change, std::abs(next[b] - s.seconds[b]));
        if (change <= WeightSettled)
            return s;
        s.seconds = next;
        weighTerms(bins, s.seconds, means.weights);
    }
}

// The share of the readings kept, the noise, and the uncertainties from the
// last descent's triangle (the inverse of the normal matrix).
void judgeFit(const PredictedLight& model, const SecondMeans& bins, const Settled& s, Descent& d)
{
    FittedLight& fit = d.fit;
    double total = 0, kept = 0;
    for (std::size_t b = 0; b < bins.size(); ++b) {
        total += bins.counts[b];
        kept += bins.counts[b] * s.seconds[b];
    }
    fit.keptShare = total > 0 ? kept / total : 0;
    const bool limb = fit.limbDarkeningFitted;
    const double unknowns = limb ? UnknownCount : UnknownCount - 1;
    const double pins = limb ? 0 : 1;
    const double variance = d.last.sumOfSquares() / std::max(1.0, d.last.weightSum() - pins - unknowns);
    fit.noise = std::sqrt(variance);
    const std::optional<ByUnknown> inverse = d.last.inverseDiagonal();
    if (!inverse) {
        fit.status = FitStatus::Singular;
        return;
    }
    const double correlation = correlationFactor(model, fit, bins, s.seconds, variance);
    fit.clockOffsetUncertainty = std::sqrt(variance * (*inverse)[Offset]) * correlation;
    if (limb)
        fit.limbDarkeningUncertainty = std::sqrt(variance * (*inverse)[Limb]) * correlation;
}

}  // namespace

LightCurveFit fitLightCurve(const PredictedLight& model, std::span<const double> times, std::span<const double> lights,
                            BaselineLaw law, std::span<const std::uint8_t> usable, bool robust, bool fitLimbDarkening,
                            FitDepth depth)
{
    LightCurveFit out;
    if (times.size() != lights.size() || (!usable.empty() && usable.size() != times.size()))
        return out;
    const SecondMeans bins = meansBySecond(times, lights, usable);
    if (bins.size() < 2 * UnknownCount)
        return out;
    FittedLight prior;
    prior.law = law;
    prior.reference = (times.front() + times.back()) / 2;
    prior.limbDarkening = model.limbDarkening();
    prior.limbDarkeningFitted = fitLimbDarkening;
    std::optional<Settled> settled = settleWeights(model, bins, prior, robust);
    if (!settled) {
        out.fit.status = FitStatus::Singular;
        return out;
    }
    // The readings themselves, when asked for, are fitted once under the
    // weights settled.
    Descent& d = settled->descent;
    Readings readings{times, lights, std::vector<float>(times.size())};
    spreadOverReadings(bins, settled->seconds, usable, readings.weights);
    int iterations = settled->iterations;
    if (depth == FitDepth::Readings && d.fit.status != FitStatus::Singular) {
        const int reweightings = d.fit.reweightings;
        d = descend(model, d.fit, readings);
        iterations += d.steps;
        d.fit.reweightings = reweightings;
    }
    d.fit.iterations = iterations;
    if (!robust)
        secondWeights(model, d.fit, bins);  // the relative noise only
    judgeFit(model, bins, *settled, d);
    out.fit = d.fit;
    out.weights = std::move(readings.weights);
    return out;
}

std::optional<double> localShift(const PredictedLight& model, const FittedLight& fit, std::span<const double> times,
                                 std::span<const double> lights, double from, double to, std::span<const float> weights)
{
    const auto first = static_cast<std::size_t>(std::lower_bound(times.begin(), times.end(), from) - times.begin());
    const auto last = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), to) - times.begin());
    std::size_t used = 0;
    for (std::size_t i = first; i < last; ++i)
        used += weights.empty() || weights[i] > 0 ? 1 : 0;
    if (used <= 2 * FewestLocalReadings)
        return std::nullopt;
    FittedLight shifted = fit;
    for (int iteration = 0; iteration < MostIterations; ++iteration) {
        double jr = 0, jj = 0;
        for (std::size_t i = first; i < last; ++i) {
            const double w = weights.empty() ? 1.0 : weights[i];
            if (w == 0)
                continue;
            const Term term = termAt(model, shifted, times[i]);
            jr += w * term.gradient[Offset] * (lights[i] - term.value);
            jj += w * term.gradient[Offset] * term.gradient[Offset];
        }
        if (!(jj > 0))
            return std::nullopt;
        const double step = std::clamp(jr / jj, -MostLocalStep, MostLocalStep);
        shifted.clockOffset += step;
        if (std::abs(shifted.clockOffset - fit.clockOffset) > FarthestLocalShift)
            return std::nullopt;
        if (std::abs(step) < OffsetSettled)
            return shifted.clockOffset - fit.clockOffset;
    }
    return std::nullopt;
}

}  // namespace kavorn
