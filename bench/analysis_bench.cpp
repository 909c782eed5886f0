// The analysis of long sequences: processor and wall time of the whole
// analysis (prediction, fit, contacts read on the curve, residuals).
//   - 419,000 readings (70 minutes around totality at Erie), each baseline;
//   - a full memory at 100 readings a second, 4 h 30 at Kingston around the
//     eclipse, with eight clouds, the hemispheres given and then deduced
//     from the curve.
// Prints the figures; checks nothing.
//
//   bench_analysis [--runs N]
//
// The readings are the program's own prediction with a clock offset, a
// drifting level and noise: the figures are about time, not accuracy (the
// tests see to that, on curves computed apart).

#include "core/analysis/EclipseAnalysis.h"
#include "core/analysis/HemispheresFromCurve.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numbers>
#include <random>

using namespace kavorn;

namespace {

constexpr double ClockOffset = 64.3;
constexpr Hemispheres NorthWest{true, false};

struct Recording {
    QString date = QStringLiteral("Date : 08/04/24");
    QString latitude, longitude;
    std::vector<qint32> stamps, lights;
};

// A cloud: from `start` (true UT seconds) for `length`, taking `loss` of the
// light, its edges soft over a quarter of it.
struct Cloud {
    double start, length, loss;
    double transmissionAt(double t) const
    {
        const double inside = (t - start) / length;
        if (inside <= 0 || inside >= 1)
            return 1;
        const double edge = std::min({inside, 1 - inside, 0.25}) / 0.25;
        return 1 - loss * (1 - std::cos(edge * std::numbers::pi)) / 2;
    }
};

// Readings every hundredth of a second from `start` (seconds of the day, UT).
Recording makeRecording(double latitude, double longitude, const QString& latitudeLine, const QString& longitudeLine,
                        double start, qsizetype readings, const std::vector<Cloud>& clouds)
{
    Recording r;
    r.latitude = latitudeLine;
    r.longitude = longitudeLine;
    const QDate day(2024, 4, 8);
    const BesselianElements e = *eclipseOn(day);
    const ObserverPlace place{latitude, longitude, 0};
    const PredictedLight model(e, place, day, DefaultLimbDarkening, start - 10, start + readings / 100.0 + 10);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 0.01);
    r.stamps.reserve(std::size_t(readings));
    r.lights.reserve(std::size_t(readings));
    for (qsizetype i = 0; i < readings; ++i) {
        const double t = start + i / 100.0;
        double light = 1e6 * (1 - 0.02 * i / 360000.0) * model.fractionAt(t) + 2000;
        for (const Cloud& c : clouds)
            light *= c.transmissionAt(t);
        r.stamps.push_back(static_cast<qint32>(std::lround((t + ClockOffset) * 100)));
        r.lights.push_back(static_cast<qint32>(std::lround(light * (1 + noise(random)))));
    }
    return r;
}

double secondsOfDay(const ContactInstant& instant)
{
    return QDateTime(QDate(2024, 4, 8), QTime(0, 0), Qt::UTC).msecsTo(instant.ut) / 1000.0;
}

// Erie: 35 minutes before totality, 419,000 readings.
Recording erie()
{
    const ObserverPlace place{42.129072, -80.085281, 0};
    const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(QDate(2024, 4, 8)), place);
    return makeRecording(place.latitude, place.longitude, QStringLiteral("Latitude : 42°07.74433"),
                         QStringLiteral("Longitude : 080°05.1169"), secondsOfDay(*local.second) - 2100, 419000, {});
}

// Kingston: 4 h 30 centred on the greatest eclipse, eight clouds over it.
Recording kingstonUnderClouds()
{
    const ObserverPlace place{44.2257, -76.4815, 0};
    const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(QDate(2024, 4, 8)), place);
    const double greatest = secondsOfDay(local.greatest);
    std::vector<Cloud> clouds;
    for (int k = 0; k < 8; ++k)
        clouds.push_back({greatest - 7000 + k * 1800.0, 40.0 + 30 * k, 0.3 + 0.05 * k});
    return makeRecording(place.latitude, place.longitude, QStringLiteral("Latitude : 44°13.542"),
                         QStringLiteral("Longitude : 076°28.890"), greatest - 8100, 1620000, clouds);
}

void measure(const char* name, int runs, const std::function<EclipseAnalysis()>& analyse)
{
    double bestCpu = 1e9, bestWall = 1e9;
    EclipseAnalysis a;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer wall;
        wall.start();
        const std::clock_t cpu = std::clock();
        a = analyse();
        bestCpu = std::min(bestCpu, double(std::clock() - cpu) / CLOCKS_PER_SEC);
        bestWall = std::min(bestWall, wall.nsecsElapsed() / 1e9);
    }
    std::printf(
        "  %-28s processor %.3f s, wall %.3f s (best of %d); offset %.3f +- %.3f s, %d iterations, "
        "%zu stretches left out%s\n",
        name, bestCpu, bestWall, runs, a.fit.clockOffset, a.fit.clockOffsetUncertainty, a.fit.iterations,
        a.excluded.size(), a.ok() ? "" : qPrintable(QStringLiteral(" - ") + a.reason()));
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    const Recording r = erie();
    std::printf("70 minutes around totality, %zu readings (clock offset %.1f s)\n", r.stamps.size(), ClockOffset);
    for (const BaselineLaw law : {BaselineLaw::Line, BaselineLaw::Extinction}) {
        AnalysisOptions options;
        options.baseline = law;
        measure(law == BaselineLaw::Line ? "line" : "extinction", runs, [&] {
            return analyseMeasures(r.date, r.latitude, r.longitude, NorthWest, r.stamps, r.lights, options);
        });
    }

    const Recording k = kingstonUnderClouds();
    std::printf("a full memory, 4 h 30 under eight clouds, %zu readings\n", k.stamps.size());
    measure("hemispheres given", runs,
            [&] { return analyseMeasures(k.date, k.latitude, k.longitude, NorthWest, k.stamps, k.lights); });
    measure("hemispheres deduced", runs,
            [&] { return analyseMeasuresFindingHemispheres(k.date, k.latitude, k.longitude, k.stamps, k.lights); });
    return 0;
}
