#include "core/eclipse/LocalCircumstances.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace kavorn {

namespace {

constexpr double Degree = std::numbers::pi / 180;
// Polar over equatorial radius of the Earth's ellipsoid (flattening 1/298.257).
constexpr double PolarRatio = 0.99664719;
constexpr double EquatorialRadiusMetres = 6378137.0;
// The Earth turns this many degrees per second of time: the hour angle
// of the elements is reckoned in dynamical time and moved back by ΔT.
constexpr double EarthTurnDegreesPerSecond = 0.00417807;

// Iterations stop when the step falls below this (hours; about 0.4 ms).
constexpr double StepLimitHours = 1e-7;
constexpr int MostIterations = 50;

// The observer's geocentric coordinates in Earth radii.
struct Geocentric {
    double rhoSinPhi = 0;  // rho sin(phi'), along the Earth's axis
    double rhoCosPhi = 0;  // rho cos(phi'), from the axis
    double sinLat = 0;     // of the geodetic latitude, for the Sun's altitude
    double cosLat = 0;
    double longitude = 0;  // degrees east
};

Geocentric geocentricOf(const ObserverPlace& place)
{
    const double phi = place.latitude * Degree;
    const double u = std::atan2(PolarRatio * std::sin(phi), std::cos(phi));
    const double h = place.height / EquatorialRadiusMetres;
    return {PolarRatio * std::sin(u) + h * std::sin(phi), std::cos(u) + h * std::cos(phi), std::sin(phi), std::cos(phi),
            place.longitude};
}

// The shadow seen from the observer at t hours of dynamical time from T0.
struct Shadow {
    double u = 0, v = 0;     // the axis from the observer on the fundamental plane
    double a = 0, b = 0;     // their rates per hour
    double l1 = 0, l2 = 0;   // radii of penumbra and umbra in the observer's plane
    double sunAltitude = 0;  // degrees

    double n2() const { return a * a + b * b; }
    double distance() const { return std::hypot(u, v); }
};

class ShadowModel {
public:
    ShadowModel(const BesselianElements& e, const Geocentric& g, double deltaT) : m_e(e), m_g(g), m_deltaT(deltaT) {}

    Shadow at(double t) const
    {
        const double d = evaluate(m_e.d, t) * Degree;
        const double dRate = rateOf(m_e.d, t) * Degree;
        const double muRate = rateOf(m_e.mu, t) * Degree;
        const double hourAngle = (evaluate(m_e.mu, t) + m_g.longitude - EarthTurnDegreesPerSecond * m_deltaT) * Degree;
        const double sinD = std::sin(d), cosD = std::cos(d);
        const double sinH = std::sin(hourAngle), cosH = std::cos(hourAngle);

        const double xi = m_g.rhoCosPhi * sinH;
        const double eta = m_g.rhoSinPhi * cosD - m_g.rhoCosPhi * cosH * sinD;
        const double zeta = m_g.rhoSinPhi * sinD + m_g.rhoCosPhi * cosH * cosD;
        const double xiRate = muRate * m_g.rhoCosPhi * cosH;
        const double etaRate = muRate * xi * sinD - zeta * dRate;

        Shadow s;
        s.u = evaluate(m_e.x, t) - xi;
        s.v = evaluate(m_e.y, t) - eta;
        s.a = rateOf(m_e.x, t) - xiRate;
        s.b = rateOf(m_e.y, t) - etaRate;
        s.l1 = evaluate(m_e.l1, t) - zeta * m_e.tanF1;
        s.l2 = evaluate(m_e.l2, t) - zeta * m_e.tanF2;
        s.sunAltitude = std::asin(std::clamp(m_g.sinLat * sinD + m_g.cosLat * cosD * cosH, -1.0, 1.0)) / Degree;
        return s;
    }

private:
    const BesselianElements& m_e;
    Geocentric m_g;
    double m_deltaT;
};

// Repeats t += step(t) until the step is negligible; nothing when a step
// cannot be taken or the steps do not settle.
std::optional<double> iterate(double t, const std::function<std::optional<double>(double)>& step)
{
    for (int i = 0; i < MostIterations; ++i) {
        const std::optional<double> tau = step(t);
        if (!tau || !std::isfinite(*tau))
            return std::nullopt;
        t += *tau;
        if (std::abs(*tau) < StepLimitHours)
            return t;
    }
    return std::nullopt;
}

// The instant the distance from the axis is `radius` (penumbra for the
// first and last contacts, umbra for the second and third), on the
// `later` side of greatest eclipse.
std::optional<double> contact(const ShadowModel& model, double greatest, bool umbra, bool later)
{
    return iterate(greatest, [&model, umbra, later](double t) -> std::optional<double> {
        const Shadow s = model.at(t);
        const double radius = std::abs(umbra ? s.l2 : s.l1);
        const double n = std::sqrt(s.n2());
        const double sine = (s.a * s.v - s.u * s.b) / (n * radius);
        if (std::abs(sine) > 1)
            return std::nullopt;
        const double half = radius / n * std::sqrt(1 - sine * sine);
        return -(s.u * s.a + s.v * s.b) / s.n2() + (later ? half : -half);
    });
}

// Area common to two discs of radii r and bigR whose centres are d apart.
double overlapArea(double r, double bigR, double d)
{
    if (d >= r + bigR)
        return 0;
    if (d <= std::abs(bigR - r))
        return std::numbers::pi * std::pow(std::min(r, bigR), 2);
    const double alpha = std::acos(std::clamp((d * d + r * r - bigR * bigR) / (2 * d * r), -1.0, 1.0));
    const double beta = std::acos(std::clamp((d * d + bigR * bigR - r * r) / (2 * d * bigR), -1.0, 1.0));
    const double kite = std::sqrt(std::max(0.0, (-d + r + bigR) * (d + r - bigR) * (d - r + bigR) * (d + r + bigR)));
    return r * r * alpha + bigR * bigR * beta - kite / 2;
}

QDateTime utOf(const BesselianElements& e, double t, double deltaT)
{
    const double ms = (e.t0 + t) * 3600e3 - deltaT * 1e3;
    return QDateTime(e.date, QTime(0, 0), Qt::UTC).addMSecs(std::llround(ms));
}

}  // namespace

LocalCircumstances computeLocalCircumstances(const BesselianElements& elements, const ObserverPlace& place,
                                             std::optional<double> deltaT)
{
    const double dT = deltaT.value_or(elements.deltaT);
    const ShadowModel model(elements, geocentricOf(place), dT);
    auto instant = [&](double t) { return ContactInstant{utOf(elements, t, dT), model.at(t).sunAltitude}; };

    LocalCircumstances local;
    // Greatest eclipse: the axis comes nearest the observer.
    const std::optional<double> greatest = iterate(0, [&model](double t) -> std::optional<double> {
        const Shadow s = model.at(t);
        return -(s.u * s.a + s.v * s.b) / s.n2();
    });
    if (!greatest)
        return local;
    const Shadow g = model.at(*greatest);
    local.greatest = instant(*greatest);
    const double m = g.distance();
    // On the observer's plane the Sun's disc and the Moon's have radii
    // (L1 + L2) / 2 and (L1 - L2) / 2, their centres m apart.
    const double sunRadius = (g.l1 + g.l2) / 2;
    const double moonRadius = (g.l1 - g.l2) / 2;
    local.magnitude = (g.l1 - m) / (g.l1 + g.l2);
    local.moonSunRatio = moonRadius / sunRadius;
    if (m >= g.l1)
        return local;

    const std::optional<double> first = contact(model, *greatest, false, false);
    const std::optional<double> last = contact(model, *greatest, false, true);
    if (!first || !last)
        return local;
    local.kind = LocalEclipseKind::Partial;
    local.first = instant(*first);
    local.last = instant(*last);
    local.obscuration = sunAreaCovered(local.magnitude, local.moonSunRatio);

    if (m < std::abs(g.l2)) {
        const std::optional<double> second = contact(model, *greatest, true, false);
        const std::optional<double> third = contact(model, *greatest, true, true);
        if (second && third) {
            local.kind = g.l2 < 0 ? LocalEclipseKind::Total : LocalEclipseKind::Annular;
            local.second = instant(*second);
            local.third = instant(*third);
            local.centralDuration = (*third - *second) * 3600;
        }
    }
    local.visible = local.first->sunUp() || local.greatest.sunUp() || local.last->sunUp();
    return local;
}

double sunAltitudeAt(const BesselianElements& elements, const ObserverPlace& place, const QDateTime& ut,
                     std::optional<double> deltaT)
{
    const double dT = deltaT.value_or(elements.deltaT);
    const ShadowModel model(elements, geocentricOf(place), dT);
    // Hours of dynamical time from T0: the inverse of utOf().
    const qint64 ms = QDateTime(elements.date, QTime(0, 0), Qt::UTC).msecsTo(ut);
    const double t = (double(ms) + dT * 1e3) / 3600e3 - elements.t0;
    return model.at(t).sunAltitude;
}

GreatestEclipse computeGreatestEclipse(const BesselianElements& e)
{
    GreatestEclipse result;
    const double t = iterate(0, [&e](double t) -> std::optional<double> {
                         const double x = evaluate(e.x, t), y = evaluate(e.y, t);
                         const double a = rateOf(e.x, t), b = rateOf(e.y, t);
                         return -(x * a + y * b) / (a * a + b * b);
                     }).value_or(0);
    const double x = evaluate(e.x, t), y = evaluate(e.y, t);
    const double d = evaluate(e.d, t) * Degree;
    const double sinD = std::sin(d), cosD = std::cos(d);
    result.ut = utOf(e, t, e.deltaT);
    result.gamma = std::copysign(std::hypot(x, y), y);

    // A point of the fundamental plane at height zeta along the axis is, in
    // the Earth's frame, E1 = xi across the meridian of the axis, E2 in the
    // equator's plane, E3 along the Earth's axis; it lies on the ellipsoid
    // when E1^2 + E2^2 + (E3 / PolarRatio)^2 = 1, a quadratic in zeta.
    const double k2 = 1 / (PolarRatio * PolarRatio);
    auto solve = [&](double px, double py, double& zeta) {
        const double qa = cosD * cosD + sinD * sinD * k2;
        const double qb = py * sinD * cosD * (k2 - 1);
        const double qc = px * px + py * py * sinD * sinD + py * py * cosD * cosD * k2 - 1;
        const double disc = qb * qb - qa * qc;
        zeta = (-qb + std::sqrt(std::max(disc, 0.0))) / qa;
        return disc >= 0;
    };
    double px = x, py = y, zeta = 0;
    result.axisMeetsEarth = solve(px, py, zeta);
    if (!result.axisMeetsEarth) {
        // Off the Earth: the point of its edge in the axis's direction,
        // where the quadratic has one root.
        const double q = x * x + y * y * sinD * sinD + y * y * cosD * cosD * k2;
        const double qa = cosD * cosD + sinD * sinD * k2;
        const double cross = y * sinD * cosD * (k2 - 1);
        const double scale = std::sqrt(qa / (qa * q - cross * cross));
        px = x * scale;
        py = y * scale;
        solve(px, py, zeta);
    }
    const double e1 = px;
    const double e2 = -py * sinD + zeta * cosD;
    const double e3 = py * cosD + zeta * sinD;
    const double reducedLatitude = std::atan2(e3 / PolarRatio, std::hypot(e1, e2));
    const double latitude = std::atan2(std::sin(reducedLatitude), PolarRatio * std::cos(reducedLatitude));
    const double hourAngle = std::atan2(e1, e2) / Degree;
    double longitude = hourAngle - evaluate(e.mu, t) + EarthTurnDegreesPerSecond * e.deltaT;
    longitude = std::remainder(longitude, 360.0);
    result.place = {latitude / Degree, longitude, 0};
    return result;
}

SunAndMoon sunAndMoonAt(const BesselianElements& elements, const ObserverPlace& place, double t,
                        std::optional<double> deltaT)
{
    const Shadow s = ShadowModel(elements, geocentricOf(place), deltaT.value_or(elements.deltaT)).at(t);
    return {(s.l1 + s.l2) / 2, (s.l1 - s.l2) / 2, s.distance(), s.sunAltitude};
}

double sunAreaCovered(double magnitude, double moonSunRatio)
{
    // Sun of radius 1; the magnitude is (1 + k - distance) / 2.
    const double k = moonSunRatio;
    return overlapArea(1, k, std::max(1 + k - 2 * magnitude, 0.0)) / std::numbers::pi;
}

QString localEclipseKindText(LocalEclipseKind kind)
{
    switch (kind) {
        case LocalEclipseKind::Total:
            return QStringLiteral("totale");
        case LocalEclipseKind::Annular:
            return QStringLiteral("annulaire");
        case LocalEclipseKind::Partial:
            return QStringLiteral("partielle");
        case LocalEclipseKind::None:
            break;
    }
    return QStringLiteral("aucune");
}

}  // namespace kavorn
