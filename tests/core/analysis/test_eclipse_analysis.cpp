// The analysis of recorded eclipses against sequences made up with a known
// clock offset (support/RecordedEclipse.h: the light summed over strips of
// the limb-darkened Sun, apart from the program's formula), and the
// sequences it must refuse with a sentence.

#include "core/analysis/Atmosphere.h"
#include "core/analysis/EclipseAnalysis.h"
#include "core/analysis/ExcludedTimes.h"
#include "core/analysis/SunlightFraction.h"

#include "support/RecordedEclipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kavorn;
using kavorn::test::EclipseRecording;
using kavorn::test::RecordedSequence;

namespace {

// What the place sees, to choose the span recorded.
LocalCircumstances seen(const QDate& day, double latitude, double longitude)
{
    return computeLocalCircumstances(*eclipseOn(day), {latitude, longitude, 0});
}

double secondsOfDay(const QDate& day, const ContactInstant& instant)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).msecsTo(instant.ut) / 1000.0;
}

// The instant (seconds of the day, UT) near `guess` where the Moon's limb
// touches the Sun's from inside or outside, found on the geometry alone.
double contactOnGeometry(const QDate& day, double latitude, double longitude, double guess, bool inner)
{
    const BesselianElements e = *eclipseOn(day);
    auto gap = [&](double seconds) {
        const SunAndMoon s = sunAndMoonAt(e, {latitude, longitude, 0}, (seconds + e.deltaT) / 3600 - e.t0);
        return s.distance - (inner ? std::abs(s.moonRadius - s.sunRadius) : s.moonRadius + s.sunRadius);
    };
    double a = guess - 60, b = guess + 60;
    for (int i = 0; i < 60; ++i) {
        const double m = (a + b) / 2;
        if ((gap(a) < 0) == (gap(m) < 0))
            a = m;
        else
            b = m;
    }
    return (a + b) / 2;
}

EclipseAnalysis analyse(const RecordedSequence& s, Hemispheres hemispheres, const AnalysisOptions& options = {})
{
    return analyseMeasures(s.dateLine, s.latitudeLine, s.longitudeLine, hemispheres, s.stamps, s.lights, options);
}

using test::ErieEclipse;
constexpr double ErieLatitude = ErieEclipse::Latitude, ErieLongitude = ErieEclipse::Longitude;
const QDate ErieDay = ErieEclipse::day();
constexpr Hemispheres NorthWest{true, false};

// From ten minutes before the first contact to ten minutes after the last,
// the light drifting down 2 % an hour.
EclipseRecording erie(double offset, double noise)
{
    const ErieEclipse erie;
    EclipseRecording r = ErieEclipse::recording(ErieEclipse::seconds(*erie.local.first) - 600,
                                                ErieEclipse::seconds(*erie.local.last) + 600, offset);
    r.slopePerHour = -0.02;
    r.noise = noise;
    return r;
}

}  // namespace

// The program's integral of the limb-darkened disc against the strips' sum,
// and the uniform disc against the area of the lens of two circles.
TEST(SunlightFraction, MatchesTheStripsAndTheUniformDiscArea)
{
    const struct {
        double k, d;
    } cases[] = {{1.03, 0.5}, {1.03, 1.9}, {0.97, 0.01}, {0.97, 0.02}, {0.97, 0.5},
                 {1.0, 1.2},  {0.3, 0.95}, {1.05, 0.03}, {1.05, 2.04}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << c.k << " d " << c.d);
        EXPECT_NEAR(sunlightFraction(c.k, c.d, DefaultLimbDarkening),
                    test::stripSunlight(c.k, c.d, DefaultLimbDarkening), 2e-5);
        const double magnitude = (1 + c.k - c.d) / 2;
        EXPECT_NEAR(sunlightFraction(c.k, c.d, 0), 1 - sunAreaCovered(magnitude, c.k), 1e-6);
    }
    EXPECT_EQ(sunlightFraction(1.03, 0.02, 0.7), 0);  // total
    EXPECT_EQ(sunlightFraction(1.03, 2.04, 0.7), 1);  // apart
    // Limb darkening: a Moon on the centre hides more than its area's share.
    EXPECT_LT(sunlightFraction(0.5, 0, 0.7), sunlightFraction(0.5, 0, 0) - 0.05);
}

TEST(Atmosphere, AirmassAndTransmission)
{
    EXPECT_NEAR(airmass(90), 1, 1e-3);
    EXPECT_NEAR(airmass(30), 1.995, 0.01);                           // about the secant, 2
    EXPECT_NEAR(airmass(0), 38, 0.2);                                // Kasten and Young's horizon
    EXPECT_NEAR(transmission(0.2, 2.5), std::pow(10, -0.2), 1e-12);  // half a magnitude
}

TEST(EclipseAnalysis, TotalEclipseGivesOffsetAndContactsBack)
{
    const EclipseRecording r = erie(73.4, 0.01);
    const EclipseAnalysis a = analyse(test::recordEclipse(r), NorthWest);
    ASSERT_TRUE(a.ok()) << a.reason().toStdString();
    EXPECT_EQ(a.fit.law, BaselineLaw::Line);
    EXPECT_NEAR(a.fit.clockOffset, r.clockOffset, 0.2);

    const LocalCircumstances local = seen(ErieDay, ErieLatitude, ErieLongitude);
    const double c2 =
        contactOnGeometry(ErieDay, ErieLatitude, ErieLongitude, secondsOfDay(ErieDay, *local.second), true);
    const double c3 =
        contactOnGeometry(ErieDay, ErieLatitude, ErieLongitude, secondsOfDay(ErieDay, *local.third), true);
    ASSERT_TRUE(a.measuredSecond && a.measuredThird && a.measuredMinimum);
    EXPECT_NEAR(*a.measuredSecond, c2 + r.clockOffset, 0.3);
    EXPECT_NEAR(*a.measuredThird, c3 + r.clockOffset, 0.3);
    EXPECT_NEAR(*a.measuredMinimum, (c2 + c3) / 2 + r.clockOffset, 0.3);
    // The residuals are the noise and nothing more: 1 % of the light read,
    // less than 1 % of the baseline while the Moon hides part of it.
    EXPECT_LT(a.residualRms, r.noise);
    EXPECT_GT(a.residualRms, 0.4 * r.noise);
    EXPECT_FALSE(a.cutAtStart || a.cutAtEnd);

    // Twice the noise: a wider uncertainty that still holds the truth.
    EclipseRecording noisier = r;
    noisier.noise = 0.02;
    noisier.seed = 7;
    const EclipseAnalysis b = analyse(test::recordEclipse(noisier), NorthWest);
    ASSERT_TRUE(b.ok()) << b.reason().toStdString();
    EXPECT_GT(b.fit.clockOffsetUncertainty, 1.5 * a.fit.clockOffsetUncertainty);
    EXPECT_LE(std::abs(b.fit.clockOffset - r.clockOffset), 3 * b.fit.clockOffsetUncertainty);
}

// The first search brings any offset of +-120 s into the valley.
TEST(EclipseAnalysis, ConvergesFromEitherEndOfTheOffsetRange)
{
    for (const double offset : {-120.0, 118.7}) {
        const EclipseRecording r = erie(offset, 0.01);
        const EclipseAnalysis a = analyse(test::recordEclipse(r), NorthWest);
        ASSERT_TRUE(a.ok()) << a.reason().toStdString();
        EXPECT_NEAR(a.fit.clockOffset, offset, 0.2);
    }
}

// 12 August 2026 at Covarrubias: total with the Sun near 10 degrees and
// going down; the light follows the airmass as much as the Moon.
TEST(EclipseAnalysis, LowSunTotalFitsTheAtmosphere)
{
    constexpr double latitude = 42.06, longitude = -3.52;
    const QDate day(2026, 8, 12);
    const LocalCircumstances local = seen(day, latitude, longitude);
    ASSERT_LT(local.second->sunAltitude, 12);
    EclipseRecording r;
    r.day = day;
    r.latitude = latitude;
    r.longitude = longitude;
    r.fromSeconds = secondsOfDay(day, *local.first) - 600;
    r.toSeconds = secondsOfDay(day, *local.third) + 900;
    r.clockOffset = -41.25;
    r.extinction = 0.25;
    r.seed = 3;
    const EclipseAnalysis a = analyse(test::recordEclipse(r), NorthWest);
    ASSERT_TRUE(a.ok()) << a.reason().toStdString();
    EXPECT_EQ(a.fit.law, BaselineLaw::Extinction);
    EXPECT_NEAR(a.fit.clockOffset, r.clockOffset, 0.5);
    EXPECT_NEAR(a.fit.extinction, r.extinction, 0.05);
    EXPECT_TRUE(a.cutAtEnd);
    const double c2 = contactOnGeometry(day, latitude, longitude, secondsOfDay(day, *local.second), true);
    ASSERT_TRUE(a.measuredSecond);
    EXPECT_NEAR(*a.measuredSecond, c2 + r.clockOffset, 0.5);

    // A straight line cannot follow the setting Sun: forced, the fit finds
    // no offset it can stand by, and says so.
    AnalysisOptions line;
    line.baseline = BaselineLaw::Line;
    const EclipseAnalysis b = analyse(test::recordEclipse(r), NorthWest, line);
    EXPECT_EQ(b.reason().toStdString(), "La courbe de lumière mesurée ne s'ajuste pas à celle de l'éclipse.");
}

// 20 March 2015 over Europe, partial at Rome, magnitude 0.62.
TEST(EclipseAnalysis, PartialEclipseGivesOffsetAndMinimumBack)
{
    constexpr double latitude = 41.9, longitude = 12.5;
    const QDate day(2015, 3, 20);
    const LocalCircumstances local = seen(day, latitude, longitude);
    ASSERT_EQ(local.kind, LocalEclipseKind::Partial);
    ASSERT_NEAR(local.magnitude, 0.6, 0.05);
    EclipseRecording r;
    r.day = day;
    r.latitude = latitude;
    r.longitude = longitude;
    r.fromSeconds = secondsOfDay(day, *local.first) - 600;
    r.toSeconds = secondsOfDay(day, *local.last) + 600;
    r.clockOffset = 95.0;
    r.slopePerHour = 0.03;
    r.seed = 5;
    const EclipseAnalysis a = analyse(test::recordEclipse(r), Hemispheres{true, true});
    ASSERT_TRUE(a.ok()) << a.reason().toStdString();
    EXPECT_NEAR(a.fit.clockOffset, r.clockOffset, 2);
    EXPECT_FALSE(a.measuredSecond || a.measuredThird);
    ASSERT_TRUE(a.measuredMinimum);
    const double greatest = secondsOfDay(day, local.greatest);
    EXPECT_NEAR(*a.measuredMinimum, greatest + r.clockOffset, 5);
}

// A window that closed at greatest eclipse: the fit takes what is there;
// the third contact and the minimum are not on the curve.
TEST(EclipseAnalysis, SequenceCutAtGreatestEclipseIsFittedOnWhatItHolds)
{
    EclipseRecording r = erie(-12.5, 0.01);
    const LocalCircumstances local = seen(ErieDay, ErieLatitude, ErieLongitude);
    r.toSeconds = secondsOfDay(ErieDay, local.greatest);
    const EclipseAnalysis a = analyse(test::recordEclipse(r), NorthWest);
    ASSERT_TRUE(a.ok()) << a.reason().toStdString();
    EXPECT_TRUE(a.cutAtEnd);
    EXPECT_FALSE(a.cutAtStart);
    EXPECT_NEAR(a.fit.clockOffset, r.clockOffset, 0.5);
    const double c2 =
        contactOnGeometry(ErieDay, ErieLatitude, ErieLongitude, secondsOfDay(ErieDay, *local.second), true);
    ASSERT_TRUE(a.measuredSecond);
    EXPECT_NEAR(*a.measuredSecond, c2 + r.clockOffset, 0.5);
    EXPECT_FALSE(a.measuredThird);
    EXPECT_FALSE(a.measuredMinimum);
}

TEST(EclipseAnalysis, SequencesWithNothingToFitSaySo)
{
    const auto recorded = [](QDate day, double latitude, double longitude, double from, double to) {
        EclipseRecording r;
        r.day = day;
        r.latitude = latitude;
        r.longitude = longitude;
        r.fromSeconds = from;
        r.toSeconds = to;
        return test::recordEclipse(r);
    };
    const LocalCircumstances local = seen(ErieDay, ErieLatitude, ErieLongitude);
    const double c1 = secondsOfDay(ErieDay, *local.first);
    RecordedSequence empty = recorded(ErieDay, ErieLatitude, ErieLongitude, c1, c1 + 60);
    empty.stamps.clear();
    empty.lights.clear();
    // 12 August 2026 at Madrid: the Sun sets before the last contact; the
    // sequence holds only the last minutes, when it is down.
    constexpr double madridLatitude = 40.4, madridLongitude = -3.7;
    const QDate august(2026, 8, 12);
    const LocalCircumstances madrid = seen(august, madridLatitude, madridLongitude);
    EXPECT_TRUE(madrid.visible);
    EXPECT_LT(madrid.last->sunAltitude, -2);  // about 0.3 degree a minute: down 4 minutes earlier
    const double madridC4 = secondsOfDay(august, *madrid.last);
    const struct {
        const char* name;
        RecordedSequence sequence;
        Hemispheres hemispheres;
        QString problem;
        bool knowsEclipse;  // what was found before the problem stays with it
    } cases[] = {
        {"a day without eclipse", recorded(QDate(2024, 4, 10), ErieLatitude, ErieLongitude, 64000, 64600), NorthWest,
         QStringLiteral("Aucune éclipse de Soleil connue le 10/04/2024."), false},
        // 23 October 2014, seen from North America, is before the table.
        {"before the table", recorded(QDate(2014, 10, 23), ErieLatitude, ErieLongitude, 77000, 77600), NorthWest,
         QStringLiteral("Aucune éclipse de Soleil connue le 23/10/2014."), false},
        {"the shadow misses the place", recorded(ErieDay, -34.6, -58.4, 64000, 64600), Hemispheres{false, false},
         QStringLiteral("L'éclipse du 08/04/2024 n'atteint pas la position de la séquence."), false},
        // Seen from Beijing, the eclipse of 12 August 2026 happens at night.
        {"the Sun below the horizon", recorded(QDate(2026, 8, 12), 40.0, 120.0, 60000, 60600), Hemispheres{},
         QStringLiteral("L'éclipse du 12/08/2026 n'est pas visible de la position de la séquence : "
                        "le Soleil y reste sous l'horizon."),
         true},
        {"nothing between the contacts", recorded(ErieDay, ErieLatitude, ErieLongitude, c1 - 1800, c1 - 1200),
         NorthWest,
         QStringLiteral("La séquence ne contient aucune mesure entre le premier contact (%1 TU) et le dernier "
                        "(%2 TU).")
             .arg(local.first->ut.toString(QStringLiteral("HH:mm:ss")),
                  local.last->ut.toString(QStringLiteral("HH:mm:ss"))),
         true},
        {"no measure", empty, NorthWest, QStringLiteral("La séquence ne contient aucune mesure."), true},
        {"the Sun set during the sequence", recorded(august, madridLatitude, madridLongitude, madridC4 - 240, madridC4),
         NorthWest,
         QStringLiteral("L'éclipse du 12/08/2026 n'est pas visible pendant la séquence : le Soleil est sous "
                        "l'horizon."),
         true},
        // A clock ten minutes late: the dip is far beyond the offsets the
        // fit searches, and the curve does not follow the prediction.
        {"the curve disagrees with the prediction",
         test::recordEclipse(ErieEclipse::recording(c1 - 600, secondsOfDay(ErieDay, *local.last) + 600, 600)),
         NorthWest, QStringLiteral("La courbe de lumière mesurée ne s'ajuste pas à celle de l'éclipse."), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EclipseAnalysis a = analyse(c.sequence, c.hemispheres);
        EXPECT_EQ(a.reason().toStdString(), c.problem.toStdString());
        EXPECT_FALSE(a.ok());
        EXPECT_EQ(a.eclipse.has_value(), c.knowsEclipse);
        EXPECT_EQ(a.place.has_value(), c.knowsEclipse);
    }
}

// The offset as another view (the comparison of recordings) takes it: from
// a store, by sequence number.
TEST(EclipseAnalysis, SkyClockOffsetOfAStoredSequence)
{
    EclipseRecording r = erie(31.0, 0.01);
    const LocalCircumstances local = seen(ErieDay, ErieLatitude, ErieLongitude);
    r.fromSeconds = secondsOfDay(ErieDay, *local.second) - 600;
    r.toSeconds = secondsOfDay(ErieDay, *local.third) + 600;
    const LoadResult loaded = parseConvertedCsv(test::convertedFile(test::recordEclipse(r)));
    ASSERT_TRUE(loaded.ok());
    const Result<double> offset = skyClockOffset(loaded.store, 1, NorthWest);
    ASSERT_TRUE(offset.ok()) << offset.reason().toStdString();
    EXPECT_NEAR(offset.value(), 31.0, 0.3);
    EXPECT_EQ(skyClockOffset(loaded.store, 2, NorthWest).reason().toStdString(), "Le fichier n'a pas de séquence 2.");
    // North-east puts the place in Asia, in the night.
    EXPECT_EQ(skyClockOffset(loaded.store, 1, Hemispheres{}).reason().toStdString(),
              "L'éclipse du 08/04/2024 n'est pas visible de la position de la séquence : "
              "le Soleil y reste sous l'horizon.");
}

namespace {

using test::KingstonEclipse;
using test::KingstonSky;

// The cloud's stretch on the recorded time scale, from its first reading
// with less light to its last.
ExcludedSpan recordedSpan(const test::Cloud& cloud, double clockOffset)
{
    return {cloud.start + clockOffset, cloud.start + cloud.length + clockOffset, ExclusionSource::Option};
}

}  // namespace

// Recordings of Kingston's total eclipse under clouds: unaided, the fit
// finds each cloud, leaves it out and keeps the offset within 0.5 s of the
// truth, inside twice its uncertainty; with the clouds given, within 0.3 s.
// Every reading counted in full, the long cloud drags the offset away.
TEST(EclipseAnalysis, CloudsAreLeftOutAndTheOffsetHolds)
{
    const KingstonEclipse kingston;
    const double truth = KingstonEclipse::ClockOffset;
    for (const KingstonSky sky :
         {KingstonSky::Clear, KingstonSky::LongCloud, KingstonSky::ShortCloud, KingstonSky::Cumulus}) {
        SCOPED_TRACE(static_cast<int>(sky));
        const EclipseRecording r = kingston.recording(sky);
        const RecordedSequence s = test::recordEclipse(r);
        const EclipseAnalysis a = analyse(s, NorthWest);
        ASSERT_TRUE(a.ok()) << a.reason().toStdString();
        EXPECT_NEAR(a.fit.clockOffset, truth, 0.5);
        EXPECT_LE(std::abs(a.fit.clockOffset - truth), 2 * a.fit.clockOffsetUncertainty);
        EXPECT_TRUE(a.measuredSecond && a.measuredThird);
        // Each cloud found: its core left out, and not much more than the cloud.
        ASSERT_EQ(a.excluded.size(), r.clouds.size());
        for (std::size_t k = 0; k < r.clouds.size(); ++k) {
            const ExcludedSpan cloud = recordedSpan(r.clouds[k], truth);
            const ExcludedSpan& found = a.excluded[k];
            EXPECT_EQ(found.source, ExclusionSource::Fit);
            EXPECT_LE(found.from, cloud.from + r.clouds[k].edge);
            EXPECT_GE(found.to, cloud.to - r.clouds[k].edge);
            EXPECT_GE(found.from, cloud.from - 5);
            EXPECT_LE(found.to, cloud.to + 5);
        }
        if (r.clouds.empty())
            continue;

        AnalysisOptions given;
        for (const test::Cloud& cloud : r.clouds)
            given.excluded.push_back(recordedSpan(cloud, truth));
        const EclipseAnalysis b = analyse(s, NorthWest, given);
        ASSERT_TRUE(b.ok()) << b.reason().toStdString();
        EXPECT_NEAR(b.fit.clockOffset, truth, 0.3);
        EXPECT_LE(std::abs(b.fit.clockOffset - truth), 2 * b.fit.clockOffsetUncertainty);
        // The stretches given come first, as given; the fit adds none.
        ASSERT_EQ(b.excluded.size(), given.excluded.size());
        for (std::size_t k = 0; k < given.excluded.size(); ++k) {
            EXPECT_EQ(b.excluded[k].source, ExclusionSource::Option);
            EXPECT_EQ(b.excluded[k].from, given.excluded[k].from);
        }
    }

    AnalysisOptions plain;
    plain.robust = false;
    const EclipseAnalysis dragged =
        analyse(test::recordEclipse(kingston.recording(KingstonSky::LongCloud)), NorthWest, plain);
    ASSERT_TRUE(dragged.ok());
    EXPECT_GT(std::abs(dragged.fit.clockOffset - truth), 5);
    EXPECT_TRUE(dragged.excluded.empty());
}

// A time of day on a sequence's recorded scale: where the sequence has it,
// the day after for one that runs past midnight, else nearest to it.
TEST(ExcludedTimes, TimesOfDayArePlacedOnTheSequence)
{
    const struct {
        qint32 from, to;     // the span's times of day, in seconds
        double first, last;  // the sequence
        double placedFrom, placedTo;
    } cases[] = {
        {36000, 36600, 30000, 40000, 36000, 36600},  // inside
        {35400, 36600, 36000, 40000, 35400, 36600},  // starts before the sequence
        {600, 1200, 85000, 90000, 87000, 87600},     // past midnight
        {85800, 600, 85000, 90000, 85800, 87000},    // across midnight
        {85800, 86000, 85000, 90000, 85800, 86000},  // before midnight
        {7200, 7800, 30000, 40000, 7200, 7800},      // outside: stays on its day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
        const ExcludedSpan placed =
            placeOnSequence({c.from * 1000, c.to * 1000, ExclusionSource::Option}, {c.first, c.last});
        EXPECT_EQ(placed.from, c.placedFrom);
        EXPECT_EQ(placed.to, c.placedTo);
        EXPECT_EQ(placed.source, ExclusionSource::Option);
    }
}

// The Sun's limb darkening anywhere from 0.4 to 0.9: the analysis, with its
// own 0.70 to start from, fits it on a recording that holds the inner
// contacts and reads both on the curve. Held at 0.70 for a Sun less
// darkened, the reweighting would take the edges of totality for a cloud.
TEST(EclipseAnalysis, LimbDarkeningIsFittedWhenTheInnerContactsAreRecorded)
{
    const KingstonEclipse kingston;
    const LocalCircumstances& local = kingston.local;
    const double c2 = contactOnGeometry(KingstonEclipse::day(), KingstonEclipse::Latitude, KingstonEclipse::Longitude,
                                        secondsOfDay(KingstonEclipse::day(), *local.second), true);
    const double c3 = contactOnGeometry(KingstonEclipse::day(), KingstonEclipse::Latitude, KingstonEclipse::Longitude,
                                        secondsOfDay(KingstonEclipse::day(), *local.third), true);
    const double truth = KingstonEclipse::ClockOffset;
    for (const double u : {0.42, 0.88}) {
        SCOPED_TRACE(u);
        EclipseRecording r = kingston.recording(KingstonSky::ShortCloud);
        r.limbDarkening = u;
        const RecordedSequence s = test::recordEclipse(r);
        const EclipseAnalysis a = analyse(s, NorthWest);
        ASSERT_TRUE(a.ok()) << a.reason().toStdString();
        EXPECT_TRUE(a.fit.limbDarkeningFitted);
        EXPECT_NEAR(a.fit.limbDarkening, u, 0.02);
        EXPECT_NEAR(a.fit.clockOffset, truth, 0.3);
        ASSERT_TRUE(a.measuredSecond && a.measuredThird);
        EXPECT_NEAR(*a.measuredSecond, c2 + truth, 0.3);
        EXPECT_NEAR(*a.measuredThird, c3 + truth, 0.3);
        EXPECT_EQ(a.excluded.size(), 1u);

        if (u > DefaultLimbDarkening)
            continue;
        AnalysisOptions held;
        held.fitLimbDarkening = false;
        const EclipseAnalysis b = analyse(s, NorthWest, held);
        ASSERT_TRUE(b.ok());
        EXPECT_FALSE(b.fit.limbDarkeningFitted);
        EXPECT_EQ(b.fit.limbDarkening, DefaultLimbDarkening);
        double leftOut = 0;
        for (const ExcludedSpan& span : b.excluded)
            leftOut += span.to - span.from;
        EXPECT_GT(leftOut, r.clouds[0].length + 60);
    }
}
