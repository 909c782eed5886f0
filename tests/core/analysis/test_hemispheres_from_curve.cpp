// The hemispheres of a sequence's position told by its light curve, on
// made-up recordings (support/RecordedEclipse.h) of places where one, two or
// none of the four pairs see the eclipse during the sequence.

#include "core/analysis/AnalysisTexts.h"
#include "core/analysis/HemispheresFromCurve.h"

#include "support/RecordedEclipse.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kavorn;
using kavorn::test::EclipseRecording;
using kavorn::test::RecordedSequence;

namespace {

constexpr Hemispheres NorthEast{true, true}, NorthWest{true, false};

EclipseAnalysis deduce(const RecordedSequence& s, const AnalysisOptions& options = {})
{
    return analyseMeasuresFindingHemispheres(s.dateLine, s.latitudeLine, s.longitudeLine, s.stamps, s.lights, options);
}

bool same(Hemispheres a, Hemispheres b)
{
    return a.north == b.north && a.east == b.east;
}

double secondsOfDay(const QDate& day, const ContactInstant& instant)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).msecsTo(instant.ut) / 1000.0;
}

// The eclipse of 12 August 2026 near 42 degrees north, low in the evening
// sky, from ten minutes before the first contact to twenty after the
// greatest eclipse (the Sun sets before the last).
EclipseRecording spanishEvening(double latitude, double longitude, double clockOffset)
{
    const QDate day(2026, 8, 12);
    const LocalCircumstances local = computeLocalCircumstances(*eclipseOn(day), {latitude, longitude, 0});
    EclipseRecording r;
    r.day = day;
    r.latitude = latitude;
    r.longitude = longitude;
    r.fromSeconds = secondsOfDay(day, *local.first) - 600;
    r.toSeconds = secondsOfDay(day, local.greatest) + 1200;
    r.clockOffset = clockOffset;
    r.extinction = 0.2;
    return r;
}

}  // namespace

// Kingston lies west of Greenwich: north-east would put it in Asia at night,
// and the south in the Pacific, out of the eclipse. Under each of the four
// skies the curve tells north-west, and the offset holds as when it is given.
TEST(HemispheresFromCurve, KingstonIsFoundWestOfGreenwichUnderEverySky)
{
    const test::KingstonEclipse kingston;
    for (const test::KingstonSky sky : {test::KingstonSky::Clear, test::KingstonSky::LongCloud,
                                        test::KingstonSky::ShortCloud, test::KingstonSky::Cumulus}) {
        SCOPED_TRACE(static_cast<int>(sky));
        const EclipseAnalysis a = deduce(test::recordEclipse(kingston.recording(sky)));
        ASSERT_TRUE(a.ok()) << a.reason().toStdString();
        EXPECT_TRUE(same(a.hemispheres, NorthWest));
        EXPECT_EQ(a.hemispheresSource, HemispheresSource::Deduced);
        EXPECT_NEAR(a.fit.clockOffset, test::KingstonEclipse::ClockOffset, 0.5);
        EXPECT_TRUE(a.measuredSecond && a.measuredThird);
        EXPECT_TRUE(analysisLines(a).front().endsWith(QStringLiteral(", hémisphères déduits de la courbe")));
    }
}

// Where two pairs both see the eclipse, the curve's own shape decides; on
// the Greenwich meridian east and west are the same place, and the analysis
// asks; with the sequence away from the eclipse, it says so once for all four.
TEST(HemispheresFromCurve, TwoCandidatesAreToldApartOrTheUserIsAsked)
{
    // 42.06 N 3.52 W (Burgos) against 3.52 E (the sea off Catalonia): both
    // see the evening eclipse, a few minutes apart and not as deep.
    const EclipseRecording west = spanishEvening(42.06, -3.52, 12.0);
    const RecordedSequence westSequence = test::recordEclipse(west);
    const EclipseAnalysis underEast =
        analyseMeasures(westSequence.dateLine, westSequence.latitudeLine, westSequence.longitudeLine, NorthEast,
                        westSequence.stamps, westSequence.lights);
    EXPECT_TRUE(underEast.eclipseInSequence);
    const EclipseAnalysis a = deduce(westSequence);
    ASSERT_TRUE(a.ok()) << a.reason().toStdString();
    EXPECT_TRUE(same(a.hemispheres, NorthWest));
    EXPECT_NEAR(a.fit.clockOffset, 12.0, 0.5);

    // 40.0 N on the meridian, by Castellón: east and west are one place.
    const EclipseAnalysis meridian = deduce(test::recordEclipse(spanishEvening(40.0, 0.0, 12.0)));
    EXPECT_FALSE(meridian.ok());
    EXPECT_EQ(meridian.reason().toStdString(),
              "La courbe de lumière s'ajuste à peu près aussi bien avec les hémisphères NE qu'avec NW : "
              "donnez-les avec « --hemispheres ».");
    EXPECT_EQ(meridian.hemispheresAlike.size(), 2u);

    // Kingston's day recorded before the first contact there.
    const test::KingstonEclipse kingston;
    EclipseRecording early = kingston.recording(test::KingstonSky::Clear);
    early.toSeconds = secondsOfDay(test::KingstonEclipse::day(), *kingston.local.first) - 1200;
    early.fromSeconds = early.toSeconds - 600;
    const EclipseAnalysis nowhere = deduce(test::recordEclipse(early));
    EXPECT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.reason().toStdString(),
              "L'éclipse du 08/04/2024 n'a lieu pendant la séquence dans aucun des quatre hémisphères possibles "
              "de sa position (NE, NW, SE, SW).");
}

// Curves the prediction does not fit at all are refused with their
// sentence, given the hemispheres or not: never an offset told with
// confidence. A sunny day the header takes for the eclipse's (the light
// flat through it), and a sky cloudy from start to end.
TEST(HemispheresFromCurve, CurvesThePredictionDoesNotFitAreRefused)
{
    // Twenty minutes each side of totality.
    const test::KingstonEclipse kingston;
    EclipseRecording around = kingston.recording(test::KingstonSky::Clear);
    around.fromSeconds = secondsOfDay(test::KingstonEclipse::day(), *kingston.local.second) - 1200;
    around.toSeconds = secondsOfDay(test::KingstonEclipse::day(), *kingston.local.third) + 1200;
    RecordedSequence flat = test::recordEclipse(around);
    for (std::size_t i = 0; i < flat.lights.size(); ++i)
        flat.lights[i] = 800000 + static_cast<qint32>(i % 17) * 500;  // 1 % of ripple, no dip

    EclipseRecording overcast = around;
    for (double t = overcast.fromSeconds; t < overcast.toSeconds; t += 300)
        overcast.clouds.push_back(
            {.start = t, .length = 300, .loss = 0.4 + 0.4 * std::fmod(t / 700, 1.0), .edge = 40, .ripple = 17});
    const RecordedSequence cloudy = test::recordEclipse(overcast);

    const struct {
        const char* name;
        const RecordedSequence& sequence;
    } cases[] = {{"flat", flat}, {"overcast", cloudy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EclipseAnalysis given =
            analyseMeasures(c.sequence.dateLine, c.sequence.latitudeLine, c.sequence.longitudeLine, NorthWest,
                            c.sequence.stamps, c.sequence.lights);
        EXPECT_FALSE(given.ok()) << given.fit.clockOffset << " ± " << given.fit.clockOffsetUncertainty;
        EXPECT_TRUE(given.reason().startsWith(QStringLiteral("La courbe de lumière mesurée ne ")))
            << given.reason().toStdString();
        const EclipseAnalysis deduced = deduce(c.sequence);
        EXPECT_FALSE(deduced.ok()) << deduced.fit.clockOffset << " ± " << deduced.fit.clockOffsetUncertainty;
        EXPECT_EQ(deduced.reason(), given.reason());
    }
}
