#include "core/analysis/LightCurveFit.h"

#include "core/analysis/Atmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace kavorn {

namespace {

constexpr int ParameterCount = 4;
using Vector = std::array<double, ParameterCount>;
using Matrix = std::array<Vector, ParameterCount>;

// Transmission = exp(-LnTenTimesPoint4 * k * airmass).
const double MagnitudeToLog = 0.4 * std::numbers::ln10;

constexpr double SearchStep = 1.0;  // seconds between offsets of the first search
// Extinctions the first search tries, magnitudes per airmass: a clear
// mountain sky to a hazy horizon; the descent then fits it.
constexpr std::array<double, 4> SearchExtinctions{0.1, 0.2, 0.35, 0.6};
constexpr int MostIterations = 60;
constexpr double OffsetSettled = 1e-4;  // seconds
// Readings a second: residuals are averaged over blocks of this many to
// see whether their noise is correlated over time.
constexpr std::size_t BlockLength = 100;

// Parameters in the order of the descent: Line (level, slope, floor,
// offset); Extinction (level, extinction, floor, offset).
constexpr int OffsetIndex = 3;
constexpr int FloorIndex = 2;

struct Term {
    double value = 0;
    Vector gradient{};
};

Term modelTerm(const PredictedLight& model, BaselineLaw law, const Vector& p, double reference, double t)
{
    const double sky = t - p[OffsetIndex];
    const double f = model.fractionAt(sky);
    const double fRate = model.fractionRateAt(sky);
    Term term;
    if (law == BaselineLaw::Line) {
        const double tau = (t - reference) / 3600;
        const double baseline = p[0] + p[1] * tau;
        term.value = baseline * f + p[FloorIndex];
        term.gradient = {f, tau * f, 1, -baseline * fRate};
        return term;
    }
    const double x = model.airmassAt(sky);
    const double through = std::exp(-MagnitudeToLog * p[1] * x);
    const double throughRate = -MagnitudeToLog * p[1] * model.airmassRateAt(sky) * through;
    term.value = p[0] * through * f + p[FloorIndex];
    term.gradient = {through * f, -p[0] * f * through * MagnitudeToLog * x, 1,
                     -p[0] * (through * fRate + throughRate * f)};
    return term;
}

// Solves a x = b by Gaussian elimination with partial pivoting; false when
// the system is singular.
template <std::size_t N>
bool solve(std::array<std::array<double, N>, N> a, std::array<double, N> b, std::array<double, N>& x)
{
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < N; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        }
        if (!(std::abs(a[pivot][c]) > 0))
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = c + 1; r < N; ++r) {
            const double factor = a[r][c] / a[c][c];
            for (std::size_t k = c; k < N; ++k)
                a[r][k] -= factor * a[c][k];
            b[r] -= factor * b[c];
        }
    }
    for (std::size_t c = N; c-- > 0;) {
        double sum = b[c];
        for (std::size_t k = c + 1; k < N; ++k)
            sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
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

// Least squares of the bins on the model's linear parameters for a given
// offset (and extinction): the parameters and the sum of squares.
struct Trial {
    Vector p{};
    double sumOfSquares = std::numeric_limits<double>::infinity();
};

// The model's fraction and the Sun's airmass at each bin for one offset.
struct Sampled {
    std::vector<double> fraction, airmass;
};

void sample(const PredictedLight& model, const Bins& bins, double offset, bool withAirmass, Sampled& out)
{
    const std::size_t n = bins.times.size();
    out.fraction.resize(n);
    out.airmass.resize(withAirmass ? n : 0);
    for (std::size_t i = 0; i < n; ++i) {
        out.fraction[i] = model.fractionAt(bins.times[i] - offset);
        if (withAirmass)
            out.airmass[i] = model.airmassAt(bins.times[i] - offset);
    }
}

Trial linearTrial(const Bins& bins, const Sampled& at, BaselineLaw law, double offset, double extinction,
                  double reference)
{
    // Line: light = level f + slope tau f + floor; Extinction: light =
    // level T f + floor.
    constexpr std::size_t M = 3;
    std::array<std::array<double, M>, M> a{};
    std::array<double, M> b{};
    double yy = 0;
    const std::size_t used = law == BaselineLaw::Line ? 3 : 2;
    const double rate = -MagnitudeToLog * extinction;
    for (std::size_t i = 0; i < bins.times.size(); ++i) {
        const double f = at.fraction[i];
        std::array<double, M> phi{};
        if (law == BaselineLaw::Line)
            phi = {f, (bins.times[i] - reference) / 3600 * f, 1};
        else
            phi = {f * std::exp(rate * at.airmass[i]), 1, 0};
        const double w = bins.weights[i], y = bins.lights[i];
        for (std::size_t r = 0; r < used; ++r) {
            for (std::size_t c = 0; c < used; ++c)
                a[r][c] += w * phi[r] * phi[c];
            b[r] += w * phi[r] * y;
        }
        yy += w * y * y;
    }
    if (used == 2)
        a[2][2] = 1;  // the unused third unknown stays 0
    std::array<double, M> x{};
    Trial trial;
    if (!solve(a, b, x))
        return trial;
    trial.sumOfSquares = yy - (x[0] * b[0] + x[1] * b[1] + x[2] * b[2]);
    if (law == BaselineLaw::Line)
        trial.p = {x[0], x[1], x[2], offset};
    else
        trial.p = {x[0], extinction, x[1], offset};
    return trial;
}

Trial firstSearch(const PredictedLight& model, const Bins& bins, BaselineLaw law, double reference)
{
    Trial best;
    const bool atmosphere = law == BaselineLaw::Extinction;
    const std::span<const double> extinctions =
        atmosphere ? SearchExtinctions : std::span<const double>(SearchExtinctions.data(), 1);
    Sampled at;
    for (double offset = -OffsetSearchSeconds; offset <= OffsetSearchSeconds; offset += SearchStep) {
        sample(model, bins, offset, atmosphere, at);
        for (const double k : extinctions) {
            const Trial trial = linearTrial(bins, at, law, offset, k, reference);
            if (trial.sumOfSquares < best.sumOfSquares)
                best = trial;
        }
    }
    return best;
}

// One pass over the readings: the sum of squares of the residuals, and the
// normal equations of a Gauss-Newton step.
struct Pass {
    double sumOfSquares = 0;
    Matrix normal{};
    Vector gradient{};
};

Pass pass(const PredictedLight& model, BaselineLaw law, const Vector& p, double reference,
          std::span<const double> times, std::span<const double> lights)
{
    Pass result;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const Term term = modelTerm(model, law, p, reference, times[i]);
        const double r = lights[i] - term.value;
        result.sumOfSquares += r * r;
        for (int a = 0; a < ParameterCount; ++a) {
            result.gradient[a] += term.gradient[a] * r;
            for (int b = a; b < ParameterCount; ++b)
                result.normal[a][b] += term.gradient[a] * term.gradient[b];
        }
    }
    for (int a = 0; a < ParameterCount; ++a) {
        for (int b = 0; b < a; ++b)
            result.normal[a][b] = result.normal[b][a];
    }
    return result;
}

// How much larger the noise of one-second means is than white noise would
// make it: correlated noise (scintillation, haze) settles the offset less
// than the count of readings suggests.
double correlationFactor(const PredictedLight& model, BaselineLaw law, const Vector& p, double reference,
                         std::span<const double> times, std::span<const double> lights, double variance)
{
    double sumOfMeans = 0;
    std::size_t blocks = 0;
    for (std::size_t start = 0; start + BlockLength <= times.size(); start += BlockLength) {
        double sum = 0;
        for (std::size_t i = start; i < start + BlockLength; ++i)
            sum += lights[i] - modelTerm(model, law, p, reference, times[i]).value;
        const double mean = sum / BlockLength;
        sumOfMeans += mean * mean;
        ++blocks;
    }
    if (blocks < 10 || variance <= 0)
        return 1;
    const double ratio = sumOfMeans / blocks / (variance / BlockLength);
    return std::sqrt(std::max(1.0, ratio));
}

FittedLight fittedFrom(BaselineLaw law, const Vector& p, double reference)
{
    FittedLight fit;
    fit.law = law;
    fit.level = p[0];
    if (law == BaselineLaw::Line)
        fit.slope = p[1];
    else
        fit.extinction = p[1];
    fit.floor = p[FloorIndex];
    fit.clockOffset = p[OffsetIndex];
    fit.reference = reference;
    return fit;
}

Vector parametersOf(const FittedLight& fit)
{
    return {fit.level, fit.law == BaselineLaw::Line ? fit.slope : fit.extinction, fit.floor, fit.clockOffset};
}

}  // namespace

double FittedLight::baselineAt(const PredictedLight& model, double t) const
{
    if (law == BaselineLaw::Line)
        return level + slope * (t - reference) / 3600;
    return level * transmission(extinction, model.airmassAt(t - clockOffset));
}

double FittedLight::lightAt(const PredictedLight& model, double t) const
{
    return baselineAt(model, t) * model.fractionAt(t - clockOffset) + floor;
}

FittedLight fitLightCurve(const PredictedLight& model, std::span<const double> times, std::span<const double> lights,
                          BaselineLaw law)
{
    if (times.size() < 2 * ParameterCount || times.size() != lights.size())
        return {};
    const double reference = (times.front() + times.back()) / 2;
    const Trial start = firstSearch(model, binBySecond(times, lights), law, reference);
    if (!std::isfinite(start.sumOfSquares))
        return {};

    Vector p = start.p;
    Pass current = pass(model, law, p, reference, times, lights);
    double damping = 1e-3;
    int iterations = 0;
    bool converged = false;
    while (iterations < MostIterations && !converged) {
        ++iterations;
        Matrix a = current.normal;
        for (int i = 0; i < ParameterCount; ++i)
            a[i][i] *= 1 + damping;
        Vector step{};
        if (!solve(a, current.gradient, step))
            break;
        step[OffsetIndex] = std::clamp(step[OffsetIndex], -10.0, 10.0);
        Vector trial = p;
        for (int i = 0; i < ParameterCount; ++i)
            trial[i] += step[i];
        const Pass next = pass(model, law, trial, reference, times, lights);
        if (next.sumOfSquares <= current.sumOfSquares) {
            const double gain = current.sumOfSquares - next.sumOfSquares;
            p = trial;
            current = next;
            damping = std::max(damping / 10, 1e-9);
            converged = std::abs(step[OffsetIndex]) < OffsetSettled && gain <= 1e-8 * current.sumOfSquares;
        } else {
            damping *= 10;
            // No step lowers the sum any more: the minimum is reached.
            converged = damping > 1e6;
        }
    }

    FittedLight fit = fittedFrom(law, p, reference);
    fit.iterations = iterations;
    fit.converged = converged;
    const auto n = static_cast<double>(times.size());
    const double variance = current.sumOfSquares / std::max(1.0, n - ParameterCount);
    fit.noise = std::sqrt(variance);
    // The offset's variance: its element of the inverse of the normal matrix.
    Vector unit{};
    unit[OffsetIndex] = 1;
    Vector column{};
    if (solve(current.normal, unit, column) && column[OffsetIndex] > 0)
        fit.clockOffsetUncertainty = std::sqrt(variance * column[OffsetIndex])
                                     * correlationFactor(model, law, p, reference, times, lights, variance);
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
    Vector p = parametersOf(fit);
    const double start = p[OffsetIndex];
    for (int iteration = 0; iteration < MostIterations; ++iteration) {
        double jr = 0, jj = 0;
        for (std::size_t i = first; i < last; ++i) {
            const Term term = modelTerm(model, fit.law, p, fit.reference, times[i]);
            jr += term.gradient[OffsetIndex] * (lights[i] - term.value);
            jj += term.gradient[OffsetIndex] * term.gradient[OffsetIndex];
        }
        if (!(jj > 0))
            return std::nullopt;
        const double step = std::clamp(jr / jj, -2.0, 2.0);
        p[OffsetIndex] += step;
        if (std::abs(p[OffsetIndex] - start) > 30)
            return std::nullopt;
        if (std::abs(step) < OffsetSettled)
            return p[OffsetIndex] - start;
    }
    return std::nullopt;
}

}  // namespace kavorn
