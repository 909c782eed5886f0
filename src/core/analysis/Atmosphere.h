#pragma once
// The Sun's light through the atmosphere. Bouguer's law: the light falls by
// k magnitudes for each airmass crossed, k about 0.2 in the visible band on a
// clear day (Schaefer 1985, as quoted by D. W. E. Green, International Comet
// Quarterly 14, 1992, 55-59). The airmass is Kasten and Young's
// approximation (Applied Optics 28, 1989, 4735-4738), good down to the
// horizon, where a plain secant is not.

#include <numbers>

namespace kavorn {

inline constexpr double TypicalExtinction = 0.2;  // magnitudes per airmass

// A magnitude is a factor of 10^0.4 in light: transmission(k, X) is
// exp(-MagnitudeToLog * k * X).
inline constexpr double MagnitudeToLog = 0.4 * std::numbers::ln10;

// Airmass at the Sun's altitude in degrees (1 at the zenith, about 38 on the
// horizon); below the horizon, the horizon's.
double airmass(double altitudeDegrees);

// Share of the light outside the atmosphere that crosses `airmassCrossed`
// with `extinction` magnitudes per airmass.
double transmission(double extinction, double airmassCrossed);

}  // namespace kavorn
