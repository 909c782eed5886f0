#pragma once
// Sunset computed apart from the program, for the tests of what it says about
// the horizon: the Sun's position from the low-precision formulas of the
// astronomical almanac (mean longitude and anomaly, equation of centre,
// obliquity; NOAA's solar calculator uses the same), not from an eclipse's
// Besselian elements. Good to well under a minute of time at mid-latitudes;
// the program's own sunset is held to that.

#include <QDateTime>

#include <cmath>
#include <numbers>
#include <optional>

namespace kavorn::test {

inline constexpr double SunsetToleranceSeconds = 60;

// The Sun's geometric altitude in degrees at `ut` from latitude and
// longitude (east positive), in degrees.
inline double almanacSunAltitude(const QDateTime& ut, double latitude, double longitude)
{
    constexpr double rad = std::numbers::pi / 180;
    const double jd = 2440587.5 + double(ut.toMSecsSinceEpoch()) / 86400e3;
    const double t = (jd - 2451545.0) / 36525;
    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double anomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double centre = std::sin(anomaly * rad) * (1.914602 - t * (0.004817 + 0.000014 * t))
                          + std::sin(2 * anomaly * rad) * (0.019993 - 0.000101 * t)
                          + std::sin(3 * anomaly * rad) * 0.000289;
    const double node = 125.04 - 1934.136 * t;
    const double apparentLongitude = meanLongitude + centre - 0.00569 - 0.00478 * std::sin(node * rad);
    const double obliquity =
        23 + (26 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60) / 60 + 0.00256 * std::cos(node * rad);
    const double declination = std::asin(std::sin(obliquity * rad) * std::sin(apparentLongitude * rad));
    const double rightAscension =
        std::atan2(std::cos(obliquity * rad) * std::sin(apparentLongitude * rad), std::cos(apparentLongitude * rad))
        / rad;
    // Greenwich mean sidereal time, degrees.
    const double sidereal = 280.46061837 + 360.98564736629 * (jd - 2451545.0) + t * t * 0.000387933;
    const double hourAngle = (sidereal + longitude - rightAscension) * rad;
    const double sinAltitude = std::sin(latitude * rad) * std::sin(declination)
                               + std::cos(latitude * rad) * std::cos(declination) * std::cos(hourAngle);
    return std::asin(sinAltitude) / rad;
}

// The instant between `from` and `to` where the Sun's centre goes down
// through -0.833°, found by bisection; nothing when it does not.
inline std::optional<QDateTime> almanacSunset(const QDateTime& from, const QDateTime& to, double latitude,
                                              double longitude)
{
    constexpr double horizon = -0.833;
    qint64 a = from.toMSecsSinceEpoch(), b = to.toMSecsSinceEpoch();
    const auto altitude = [&](qint64 ms) {
        return almanacSunAltitude(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), latitude, longitude);
    };
    if (!(altitude(a) > horizon && altitude(b) < horizon))
        return std::nullopt;
    while (b - a > 100) {
        const qint64 m = a + (b - a) / 2;
        (altitude(m) > horizon ? a : b) = m;
    }
    return QDateTime::fromMSecsSinceEpoch(a, Qt::UTC);
}

}  // namespace kavorn::test
