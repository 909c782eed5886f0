// The analysis of one sequence of 419,000 readings (the longest that a
// full memory holds in one window of 70 minutes around totality): processor
// and wall time of the whole analysis (prediction, fit, contacts read on the
// curve, residuals), with each baseline. Prints the figures; checks nothing.
//
//   bench_analysis [--runs N]
//
// The readings are the program's own prediction with a clock offset, a
// drifting level and noise: the figures are about time, not accuracy (the
// tests see to that, on curves computed apart).

#include "core/analysis/EclipseAnalysis.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

using namespace kavorn;

namespace {

constexpr qsizetype Readings = 419000;
constexpr double ClockOffset = 64.3;

// Erie, 8 April 2024, total: readings every hundredth of a second from 35
// minutes before totality.
struct Recording {
    QString date = QStringLiteral("Date : 08/04/24");
    QString latitude = QStringLiteral("Latitude : 42°07.74433");
    QString longitude = QStringLiteral("Longitude : 080°05.1169");
    std::vector<qint32> stamps, lights;
};

Recording makeRecording()
{
    Recording r;
    const QDate day(2024, 4, 8);
    const BesselianElements e = *eclipseOn(day);
    const ObserverPlace place{42.129072, -80.085281, 0};
    const LocalCircumstances local = computeLocalCircumstances(e, place);
    const double start = QDateTime(day, QTime(0, 0), Qt::UTC).msecsTo(local.second->ut) / 1000.0 - 2100;
    const PredictedLight model(e, place, day, DefaultLimbDarkening, start - 10, start + Readings / 100.0 + 10);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 0.01);
    for (qsizetype i = 0; i < Readings; ++i) {
        const double t = start + i / 100.0;
        const double light = 1e6 * (1 - 0.02 * i / 360000.0) * model.fractionAt(t) + 2000;
        r.stamps.push_back(static_cast<qint32>(std::lround((t + ClockOffset) * 100)));
        r.lights.push_back(static_cast<qint32>(std::lround(light * (1 + noise(random)))));
    }
    return r;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    const Recording r = makeRecording();
    std::printf("analysis of one sequence of %lld readings (clock offset %.1f s), %d runs\n",
                static_cast<long long>(Readings), ClockOffset, runs);
    for (const BaselineLaw law : {BaselineLaw::Line, BaselineLaw::Extinction}) {
        AnalysisOptions options;
        options.baseline = law;
        double bestCpu = 1e9, bestWall = 1e9;
        EclipseAnalysis a;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer wall;
            wall.start();
            const std::clock_t cpu = std::clock();
            a = analyseMeasures(r.date, r.latitude, r.longitude, Hemispheres{true, false}, r.stamps, r.lights, options);
            bestCpu = std::min(bestCpu, double(std::clock() - cpu) / CLOCKS_PER_SEC);
            bestWall = std::min(bestWall, wall.nsecsElapsed() / 1e9);
        }
        std::printf("  %-10s processor %.3f s, wall %.3f s (best of %d); offset %.3f +- %.3f s, %d iterations%s\n",
                    law == BaselineLaw::Line ? "line" : "extinction", bestCpu, bestWall, runs, a.fit.clockOffset,
                    a.fit.clockOffsetUncertainty, a.fit.iterations,
                    a.ok() ? "" : qPrintable(QStringLiteral(" - ") + a.reason()));
    }
    return 0;
}
