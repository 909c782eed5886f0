#pragma once
// The eclipse as seen from one place: the instants of the contacts, the
// magnitude, the obscuration and the Sun's altitude, computed from the
// Besselian elements by the classical iteration (the observer's coordinates
// on the fundamental plane, the shadow's radii at the observer, a Newton step
// on the distance from the shadow's axis until it stops moving).

#include "core/eclipse/EclipseCatalogue.h"

#include <QDateTime>

#include <optional>

namespace kavorn {

struct ObserverPlace {
    double latitude = 0;   // geodetic, degrees, north positive
    double longitude = 0;  // degrees, east positive
    double height = 0;     // metres above the ellipsoid
};

// What the place sees at its greatest eclipse.
enum class LocalEclipseKind { None, Partial, Annular, Total };

struct ContactInstant {
    QDateTime ut;            // UTC, to the millisecond
    double sunAltitude = 0;  // degrees above the horizon (no refraction)
    bool sunUp() const { return sunAltitude > 0; }
};

struct LocalCircumstances {
    LocalEclipseKind kind = LocalEclipseKind::None;
    // First and last contact of the penumbra (partial phase); second and
    // third of the umbra or antumbra (total or annular phase).
    std::optional<ContactInstant> first, second, third, last;
    // Greatest eclipse, also given when the shadow misses the place (the
    // moment it comes nearest).
    ContactInstant greatest;
    // Fraction of the Sun's diameter covered at greatest eclipse; above 1
    // for a total eclipse, 0 or less when the shadow misses.
    double magnitude = 0;
    // Fraction of the Sun's area covered at greatest eclipse.
    double obscuration = 0;
    // Apparent diameter of the Moon over the Sun's at greatest eclipse.
    double moonSunRatio = 0;
    // Third minus second contact, seconds; 0 without a central phase.
    double centralDuration = 0;
    // The Sun is above the horizon at some contact or at greatest eclipse.
    bool visible = false;

    bool happens() const { return kind != LocalEclipseKind::None; }
};

// ΔT: the elements' own unless `deltaT` (seconds) is given.
LocalCircumstances computeLocalCircumstances(const BesselianElements& elements, const ObserverPlace& place,
                                             std::optional<double> deltaT = std::nullopt);

// The Sun's altitude in degrees (geometric, no refraction) at `ut` seen from
// `place`, from the elements: valid within a few hours of their T0.
double sunAltitudeAt(const BesselianElements& elements, const ObserverPlace& place, const QDateTime& ut,
                     std::optional<double> deltaT = std::nullopt);

// Greatest eclipse of the whole eclipse: the instant the shadow's axis
// passes nearest the Earth's centre, and the place on the Earth nearest the
// axis then (on the axis for a central eclipse, on the Earth's edge otherwise).
struct GreatestEclipse {
    QDateTime ut;
    double gamma = 0;     // distance of the axis from the centre, Earth radii; negative south
    ObserverPlace place;  // at height 0
    bool axisMeetsEarth = false;
};
GreatestEclipse computeGreatestEclipse(const BesselianElements& elements);

// The discs of the Sun and the Moon seen from a place at one instant, on the
// observer's plane parallel to the fundamental plane (Earth radii): their
// radii and the distance of their centres. `t`: hours of dynamical time from
// the elements' T0.
struct SunAndMoon {
    double sunRadius = 0;
    double moonRadius = 0;
    double distance = 0;
    double sunAltitude = 0;  // degrees (no refraction)
};
SunAndMoon sunAndMoonAt(const BesselianElements& elements, const ObserverPlace& place, double t,
                        std::optional<double> deltaT = std::nullopt);

// Fraction of the Sun's area hidden by a Moon `moonSunRatio` times its
// apparent diameter, at an eclipse of that magnitude.
double sunAreaCovered(double magnitude, double moonSunRatio);

// "totale", "annulaire", "partielle" or "aucune".
QString localEclipseKindText(LocalEclipseKind kind);

}  // namespace kavorn
