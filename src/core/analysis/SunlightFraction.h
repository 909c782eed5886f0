#pragma once
// The share of the Sun's light that a Moon in front of it leaves, for a
// limb-darkened solar disc. The disc follows the linear law
//     I(mu) / I(1) = 1 - u (1 - mu),   mu = cos of the angle from the disc's centre,
// with u = 0.70 for the visible band (about 550 nm, the instrument's band):
// the solar limb darkening of Allen's Astrophysical Quantities (A. N. Cox,
// ed., 4th edition, Springer 2000), whose centre-to-limb intensity ratio is
// 0.30 at that wavelength. The caller may give another coefficient.

namespace kavorn {

inline constexpr double DefaultLimbDarkening = 0.70;

// Light still reaching the observer, 0 to 1, with the Sun's radius taken as
// 1: `moonRadius` is the Moon's radius over the Sun's, `distance` that of
// their centres over the Sun's radius; `limbDarkening` is u, 0 to 1.
double sunlightFraction(double moonRadius, double distance, double limbDarkening);

}  // namespace kavorn
