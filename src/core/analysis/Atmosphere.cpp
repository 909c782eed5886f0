/*
 * Computes the airmass at a given altitude and the share of light left after crossing it.
 */
#include "core/analysis/Atmosphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavorn {

double airmass(double altitudeDegrees)
{
    // The clamp keeps the base of the power below at 6.07995 or more; a negative base would give
    // NaN.
    const double zenith = 90 - std::clamp(altitudeDegrees, 0.0, 90.0);
    const double cosZ = std::cos(zenith * std::numbers::pi / 180);
    return 1 / (cosZ + 0.50572 * std::pow(96.07995 - zenith, -1.6364));
}

double transmission(double extinction, double airmassCrossed)
{
    return std::exp(-MagnitudeToLog * extinction * airmassCrossed);
}

}  // namespace kavorn
