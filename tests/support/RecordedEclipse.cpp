/*
 * Makes synthetic recordings of a solar eclipse and writes them as converted text files, so tests
 * know the clock offset, baseline, clouds and noise beforehand. recordEclipse first tabulates the
 * light on a coarse time grid, taking the covered share of the Sun from the strip sums, then
 * interpolates it at each hundredth of a second and applies clouds, level and noise. The same seed
 * and settings repeat the same noise within a build. The Erie and Kingston types fill in the
 * settings from computed contact times, and convertedFile turns the resulting sequence into text.
 */
#include "RecordedEclipse.h"

#include "core/eclipse/LocalCircumstances.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>

namespace kavorn::test {

namespace {

constexpr int Strips = 1500;            // horizontal strips across the Sun's diameter
constexpr double TabulationStep = 0.5;  // seconds between light values computed on the strips

// The Sun's disc cut into thin horizontal strips; along each strip the
// limb-darkened intensity 1 - u + u sqrt(1 - x^2 - y^2) is integrated
// exactly in x, and the strips are summed in y.
struct SunStrips {
    double u = 0;
    double height = 2.0 / Strips;
    // Sum over the strips without the factor height; hidden() leaves it out as well, so it cancels
    // when stripSunlight divides the two.
    double whole = 0;

    explicit SunStrips(double limbDarkening) : u(limbDarkening)
    {
        for (int row = 0; row < Strips; ++row) {
            // Taken at the middle of the strip, y stays strictly inside -1 to 1, so the half-width
            // s is never zero and along() can divide by it.
            const double y = -1 + (row + 0.5) * height;
            const double s = std::sqrt(1 - y * y);
            whole += along(s, -s, s);
        }
    }

    // Integral of the intensity along a strip of half-width s, from x0 to x1.
    double along(double s, double x0, double x1) const
    {
        // On one strip 1 - y^2 equals s^2, so the root to integrate is sqrt(s^2 - x^2). The clamp
        // and the max absorb rounding at x = ±s, where asin or sqrt would otherwise give NaN.
        auto primitive = [s](double x) {
            const double c = std::clamp(x / s, -1.0, 1.0);
            return 0.5 * (x * std::sqrt(std::max(0.0, s * s - x * x)) + s * s * std::asin(c));
        };
        return (1 - u) * (x1 - x0) + u * (primitive(x1) - primitive(x0));
    }

    // Light behind a Moon of radius k centred at (d, 0).
    double hidden(double k, double d) const
    {
        double sum = 0;
        for (int row = 0; row < Strips; ++row) {
            const double y = -1 + (row + 0.5) * height;
            // The Moon does not reach this strip, and k^2 - y^2 under the root below would be
            // negative or zero.
            if (std::abs(y) >= k)
                continue;
            const double s = std::sqrt(1 - y * y);
            const double w = std::sqrt(k * k - y * y);
            // The overlap of the Sun's chord, -s to s, with the Moon's, d - w to d + w; x1 <= x0
            // means they miss each other on this strip.
            const double x0 = std::max(-s, d - w), x1 = std::min(s, d + w);
            if (x1 > x0)
                sum += along(s, x0, x1);
        }
        return sum;
    }
};

const SunStrips& stripsFor(double u)
{
    // Kept for the whole run, one entry per exact value of u, because whole takes a pass over all
    // strips and the grid asks for it at many instants.
    static std::map<double, std::unique_ptr<SunStrips>> cut;
    auto& strips = cut[u];
    if (!strips)
        strips = std::make_unique<SunStrips>(u);
    return *strips;
}

// Kasten and Young's airmass (Applied Optics 28, 1989), the published
// formula the program's atmosphere follows, written here on its own.
double airmassOf(double altitudeDegrees)
{
    // A Sun below the horizon counts as on it. This also keeps the base of the power positive, at
    // least 96.07995 - 90.
    const double zenith = 90 - std::max(altitudeDegrees, 0.0);
    return 1 / (std::cos(zenith * std::numbers::pi / 180) + 0.50572 * std::pow(96.07995 - zenith, -1.6364));
}

// The sign is dropped: -80.085281 with 3 and 4 digits gives 080°05.1169.
QString degreesMinutes(double value, int degreeDigits, int fractionDigits)
{
    const double a = std::abs(value);
    const int degrees = static_cast<int>(a);
    const double minutes = (a - degrees) * 60;
    return QStringLiteral("%1°%2")
        .arg(degrees, degreeDigits, 10, QLatin1Char('0'))
        .arg(minutes, 3 + fractionDigits, 'f', fractionDigits, QLatin1Char('0'));
}

}  // namespace

double Cloud::transmissionAt(double seconds) const
{
    const double into = seconds - start;
    if (into <= 0 || into >= length)
        return 1;
    // With the default cloud, soft is min(10, 15) = 10. Five seconds in, rise is 0.5 and waver
    // about 1.196, so 1 - 0.598 * 0.5 lets about 0.70 through. With an edge of 0, rise is 1 at
    // once and the division by soft is not reached.
    const double soft = std::min(edge, length / 4);
    const double fromEdge = std::min(into, length - into);
    const double rise = fromEdge >= soft ? 1 : 0.5 - 0.5 * std::cos(std::numbers::pi * fromEdge / soft);
    const double waver = 1 + 0.2 * std::sin(2 * std::numbers::pi * into / ripple);
    return 1 - std::clamp(loss * waver, 0.0, 1.0) * rise;
}

double stripSunlight(double moonRadius, double distance, double limbDarkening)
{
    const SunStrips& strips = stripsFor(limbDarkening);
    return 1 - strips.hidden(moonRadius, distance) / strips.whole;
}

RecordedSequence recordEclipse(const EclipseRecording& r)
{
    const BesselianElements eclipse = [&] {
        // The neighbouring days are tried too, since a recording may lie across midnight from the
        // date of the elements. When that date is the day before r.day, dayHours is 24 and the
        // hours run on.
        for (const int days : {0, 1, -1}) {
            if (const auto e = eclipseOn(r.day.addDays(days)))
                return *e;
        }
        return BesselianElements{};
    }();
    const ObserverPlace place{r.latitude, r.longitude, 0};
    const double dayHours = 24.0 * eclipse.date.daysTo(r.day);

    // The true light every TabulationStep, from the strips.
    const auto nodes = static_cast<std::size_t>(std::ceil((r.toSeconds - r.fromSeconds) / TabulationStep)) + 2;
    std::vector<double> share(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
        const double seconds = r.fromSeconds + TabulationStep * i;
        const SunAndMoon s = sunAndMoonAt(eclipse, place, dayHours + (seconds + eclipse.deltaT) / 3600 - eclipse.t0);
        const double k = s.moonRadius / s.sunRadius, d = s.distance / s.sunRadius;
        // From d = 1 + k outward the discs do not overlap, so the strip sum is skipped.
        const double eclipsed = d < 1 + k ? stripSunlight(k, d, r.limbDarkening) : 1.0;
        const double atmosphere =
            r.extinction > 0 ? std::pow(10.0, -0.4 * r.extinction * airmassOf(s.sunAltitude)) : 1.0;
        const double drift = 1 + r.slopePerHour * (seconds - r.fromSeconds) / 3600;
        // The floor is added after drift and extinction, which leave it unchanged; clouds, level
        // and noise scale it later.
        share[i] = drift * atmosphere * eclipsed + r.floor;
    }

    RecordedSequence out;
    out.dateLine = QStringLiteral("Date : %1").arg(r.day.toString(QStringLiteral("dd/MM/yy")));
    out.latitudeLine = QStringLiteral("Latitude : %1").arg(degreesMinutes(r.latitude, 2, 5));
    out.longitudeLine = QStringLiteral("Longitude : %1").arg(degreesMinutes(r.longitude, 3, 4));
    std::mt19937 random(r.seed);
    std::normal_distribution<double> noise(0, 1);
    // Readings every hundredth of a second of the instrument's clock.
    const auto firstStamp = static_cast<qint64>(std::ceil((r.fromSeconds + r.clockOffset) * 100));
    // Rounding the first stamp up and this one down keeps the readings inside the span. Both ends
    // count: 30 s starting on a whole hundredth gives 3001 readings.
    const auto lastStamp = static_cast<qint64>(std::floor((r.toSeconds + r.clockOffset) * 100));
    out.stamps.reserve(static_cast<std::size_t>(lastStamp - firstStamp + 1));
    out.lights.reserve(out.stamps.capacity());
    for (qint64 stamp = firstStamp; stamp <= lastStamp; ++stamp) {
        // The light belongs to the true time, the stamp to the instrument's clock: with an offset
        // of 5, the stamp for 100 s carries the light of 95 s.
        const double trueSeconds = stamp / 100.0 - r.clockOffset;
        // Capping x at nodes - 2 keeps share[i + 1] inside the table: a 30 s span has 62 nodes, so
        // i is at most 60.
        const double x = std::clamp((trueSeconds - r.fromSeconds) / TabulationStep, 0.0, double(nodes - 2));
        const auto i = static_cast<std::size_t>(x);
        const double value = share[i] + (share[i + 1] - share[i]) * (x - i);
        // Stamps restart at midnight, after 8640000 hundredths: 8640005 is written as 5.
        out.stamps.push_back(static_cast<qint32>(stamp % 8640000));
        // Scintillation and the detector's gain: noise in proportion to the light.
        double clouds = 1;
        for (const Cloud& cloud : r.clouds)
            clouds *= cloud.transmissionAt(trueSeconds);
        const double light = r.level * value * clouds * (1 + r.noise * noise(random));
        out.lights.push_back(static_cast<qint32>(std::lround(std::max(0.0, light))));
    }
    return out;
}

QByteArray convertedFile(const RecordedSequence& sequence)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(sequence.stamps.size() * 17 + 200));
    // An empty sequence still gets its four header lines, with the time 00:00:00. Hundredths are
    // cut off: 4529600 to 4529699 all give 12:34:56.
    const qint32 first = sequence.stamps.empty() ? 0 : sequence.stamps.front();
    out += QStringLiteral("Time : %1:%2:%3\r\n")
               .arg(first / 360000, 2, 10, QLatin1Char('0'))
               .arg(first / 6000 % 60, 2, 10, QLatin1Char('0'))
               .arg(first / 100 % 60, 2, 10, QLatin1Char('0'))
               .toUtf8();
    out += (sequence.dateLine + QStringLiteral("\r\n") + sequence.latitudeLine + QStringLiteral("\r\n")
            + sequence.longitudeLine + QStringLiteral("\r\n"))
               .toUtf8();
    for (std::size_t i = 0; i < sequence.stamps.size(); ++i)
        out += convertedMeasureLine(sequence.stamps[i], sequence.lights[i]);
    return out;
}

QByteArray convertedMeasureLine(qint32 stamp, qint32 light)
{
    // Seven digits are a minimum width, not a limit; even two 11-character values fit in the
    // buffer with the separator, line end and terminator.
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%07d;%07d\r\n", stamp, light);
    return QByteArray(line, n);
}

// The lookup is dereferenced directly, so the eclipse table must have an entry for day().
ErieEclipse::ErieEclipse() : local(computeLocalCircumstances(*eclipseOn(day()), {Latitude, Longitude, 0}))
{
}

double ErieEclipse::seconds(const QDateTime& ut)
{
    return QDateTime(day(), QTime(0, 0), Qt::UTC).msecsTo(ut) / 1000.0;
}

EclipseRecording ErieEclipse::recording(double fromSeconds, double toSeconds, double clockOffset)
{
    EclipseRecording r;
    r.day = day();
    r.latitude = Latitude;
    r.longitude = Longitude;
    r.fromSeconds = fromSeconds;
    r.toSeconds = toSeconds;
    r.clockOffset = clockOffset;
    return r;
}

KingstonEclipse::KingstonEclipse() : local(computeLocalCircumstances(*eclipseOn(day()), {Latitude, Longitude, 0}))
{
}

// Starts are tied to the computed contacts, so the clouds follow the geometry. The long cloud ends
// 13 minutes before C2, the short one 6.5 minutes before.
std::vector<Cloud> KingstonEclipse::clouds(KingstonSky sky) const
{
    const double c1 = ErieEclipse::seconds(*local.first), c2 = ErieEclipse::seconds(*local.second);
    const double c3 = ErieEclipse::seconds(*local.third);
    switch (sky) {
        case KingstonSky::Clear:
            break;
        case KingstonSky::LongCloud:
            return {{.start = c2 - 17 * 60, .length = 240, .loss = 0.65}};
        case KingstonSky::ShortCloud:
            return {{.start = c2 - 8 * 60, .length = 90, .loss = 0.5}};
        case KingstonSky::Cumulus:
            return {{.start = c1 + 11 * 60, .length = 35, .loss = 0.5},
                    {.start = c1 + 34 * 60, .length = 50, .loss = 0.7},
                    {.start = c2 - 21 * 60, .length = 45, .loss = 0.3},
                    {.start = c3 + 14 * 60, .length = 55, .loss = 0.6},
                    {.start = c3 + 41 * 60, .length = 40, .loss = 0.45}};
    }
    return {};
}

EclipseRecording KingstonEclipse::recording(KingstonSky sky) const
{
    EclipseRecording r;
    r.day = day();
    r.latitude = Latitude;
    r.longitude = Longitude;
    r.fromSeconds = ErieEclipse::seconds(*local.first) - 600;
    r.toSeconds = ErieEclipse::seconds(*local.last) + 600;
    r.clockOffset = ClockOffset;
    r.slopePerHour = -0.02;
    r.noise = 0.01;
    // Each sky has its own noise, with seeds 17 to 20 in the order of the enum.
    r.seed = 17 + static_cast<unsigned>(sky);
    r.clouds = clouds(sky);
    return r;
}

QByteArray convertedWithDayWithoutEclipse(const EclipseRecording& recording, const QDate& otherDay)
{
    EclipseRecording other = recording;
    other.day = otherDay;
    // The start is unchanged, so the second header shows the same time as the first, under the
    // other date.
    other.toSeconds = other.fromSeconds + 30;
    return convertedFile(recordEclipse(recording)) + convertedFile(recordEclipse(other));
}

}  // namespace kavorn::test
