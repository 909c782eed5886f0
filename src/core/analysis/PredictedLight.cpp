/*
 * Tabulates an eclipse once, in the constructor, so that later reads cost two table look-ups and a
 * blend. The geometry is worked out at whole seconds, then interpolated to tenths, where the
 * hidden share is integrated for the two extreme discs, u = 0 and u = 1. Each accessor finds its
 * place through placeOf() and, for the light, mixes the two tables with weights computed from u on
 * the spot. The tables do not change after construction, and each must be read with the step it
 * was built with.
 */
#include "core/analysis/PredictedLight.h"

#include "core/analysis/Atmosphere.h"
#include "core/analysis/SunlightFraction.h"

#include <algorithm>
#include <cmath>

namespace kavorn {

namespace {

// The geometry changes slowly enough that a straight line between points a
// second apart misses the distance of the centres by less than 1e-9 of the
// Sun's radius.
constexpr double GeometryStep = 1.0;

// The linear law's fraction 1 - uniform a - darkest b, where a and b are
// the shares hidden of the uniform disc and of the darkest: the weights,
// and their derivatives by u. The disc's whole light is pi (1 - u / 3).
struct LimbWeights {
    double uniform, darkest;
};

// Each extreme disc's own light over the whole light, pi cancelled: 1 for the uniform disc, 2/3
// for the darkest. The two weights add up to 1, so a Sun wholly hidden gives 0 for any u. At u =
// 0.7 they are 0.3 / 0.7667 = 0.391 and 0.4667 / 0.7667 = 0.609.
LimbWeights limbWeights(double u)
{
    const double whole = 1 - u / 3;
    return {(1 - u) / whole, 2 * u / 3 / whole};
}

// Quotient rule on the weights above; the two rates are opposite because the weights' sum is
// constant.
LimbWeights limbWeightRates(double u)
{
    const double whole = 1 - u / 3;
    return {-2.0 / 3 / (whole * whole), 2.0 / 3 / (whole * whole)};
}

}  // namespace

// The end is pushed at least one geometry step past the start, so that both tables hold two points
// or more: valueAt() and rateAt() read index + 1 unchecked.
PredictedLight::PredictedLight(const BesselianElements& eclipse, const ObserverPlace& place, const QDate& day,
                               double limbDarkening, double fromSeconds, double toSeconds)
    : m_from(fromSeconds), m_to(std::max(toSeconds, fromSeconds + GeometryStep)), m_limbDarkening(limbDarkening)
{
    // Hours of dynamical time from T0 at UT seconds since the day's midnight.
    const double dayHours = 24.0 * eclipse.date.daysTo(day);
    // deltaT is in seconds and t0 in hours: with day the eclipse's own date, 43200 s, deltaT 72
    // and t0 12 give 12.02 - 12 = 0.02 h.
    auto elementHours = [&](double seconds) { return dayHours + (seconds + eclipse.deltaT) / 3600 - eclipse.t0; };

    const auto geometryCount = static_cast<std::size_t>(std::ceil((m_to - m_from) / GeometryStep)) + 1;
    std::vector<double> moonRadius(geometryCount), distance(geometryCount);
    m_airmass.resize(geometryCount);
    m_altitude.resize(geometryCount);
    for (std::size_t i = 0; i < geometryCount; ++i) {
        const SunAndMoon s = sunAndMoonAt(eclipse, place, elementHours(m_from + GeometryStep * i));
        moonRadius[i] = s.moonRadius / s.sunRadius;
        distance[i] = s.distance / s.sunRadius;
        m_altitude[i] = s.sunAltitude;
        m_airmass[i] = airmass(s.sunAltitude);
    }

    const auto count = static_cast<std::size_t>(std::ceil((m_to - m_from) / Step)) + 1;
    m_hiddenUniform.assign(count, 0.0);
    m_hiddenDarkest.assign(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const Place p = placeOf(m_from + Step * i, GeometryStep, geometryCount);
        const std::size_t next = std::min(p.index + 1, geometryCount - 1);
        const double k = moonRadius[p.index] + (moonRadius[next] - moonRadius[p.index]) * p.within;
        const double d = distance[p.index] + (distance[next] - distance[p.index]) * p.within;
        // Discs that do not touch keep the 0 assigned above, which spares the integral.
        if (d < 1 + k) {
            m_hiddenUniform[i] = 1 - sunlightFraction(k, d, 0);
            m_hiddenDarkest[i] = 1 - sunlightFraction(k, d, 1);
        }
    }
}

PredictedLight::Place PredictedLight::placeOf(double seconds, double step, std::size_t count) const
{
    const double x = std::clamp((seconds - m_from) / step, 0.0, static_cast<double>(count - 1));
    // The last point is read as the end of the last step, not the start of one beyond: with 11
    // points, x = 10 gives index 9 and within 1.
    const auto index = std::min(static_cast<std::size_t>(x), count > 1 ? count - 2 : 0);
    return {index, x - static_cast<double>(index)};
}

double PredictedLight::valueAt(const std::vector<double>& table, double step, double seconds) const
{
    const Place p = placeOf(seconds, step, table.size());
    const double a = table[p.index];
    return a + (table[p.index + 1] - a) * p.within;
}

// Constant within a step and jumping at its ends; beyond the span the clamped place gives the
// slope of the end step, not zero.
double PredictedLight::rateAt(const std::vector<double>& table, double step, double seconds) const
{
    const Place p = placeOf(seconds, step, table.size());
    return (table[p.index + 1] - table[p.index]) / step;
}

double PredictedLight::fractionAt(double seconds, double u) const
{
    const LimbWeights w = limbWeights(u);
    return 1 - w.uniform * valueAt(m_hiddenUniform, Step, seconds)
           - w.darkest * valueAt(m_hiddenDarkest, Step, seconds);
}

double PredictedLight::fractionRateAt(double seconds, double u) const
{
    const LimbWeights w = limbWeights(u);
    return -w.uniform * rateAt(m_hiddenUniform, Step, seconds) - w.darkest * rateAt(m_hiddenDarkest, Step, seconds);
}

// Only the weights depend on u, so the tables are read as they are and the leading 1 drops out.
double PredictedLight::fractionByLimbDarkeningAt(double seconds, double u) const
{
    const LimbWeights w = limbWeightRates(u);
    return -w.uniform * valueAt(m_hiddenUniform, Step, seconds) - w.darkest * valueAt(m_hiddenDarkest, Step, seconds);
}

double PredictedLight::airmassAt(double seconds) const
{
    return valueAt(m_airmass, GeometryStep, seconds);
}

double PredictedLight::airmassRateAt(double seconds) const
{
    return rateAt(m_airmass, GeometryStep, seconds);
}

double PredictedLight::sunAltitudeAt(double seconds) const
{
    return valueAt(m_altitude, GeometryStep, seconds);
}

}  // namespace kavorn
