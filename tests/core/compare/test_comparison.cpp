// Sequences of several converted files on one chart: loading, alignment,
// clock shift, normalisation and the CSV export, on small files written here.

#include "core/compare/CompareCsv.h"
#include "core/compare/CompareLoader.h"
#include "core/compare/Comparison.h"

#include "support/FixtureFile.h"
#include "support/PublishedContacts.h"
#include "support/RecordedEclipse.h"

#include "core/protocol/SessionTypes.h"

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace kavorn;

namespace {

// A sequence of a converted file: its header, then one measure every `step`
// hundredths from `start` (hundredths since midnight), light(k) for the k-th.
struct FixtureSequence {
    QString date;       // "12/08/26"
    QString latitude;   // "42°03.60000"
    QString longitude;  // "003°31.2000"
    qint32 start = 0;
    qint32 step = 100;
    int count = 0;
    std::function<qint32(int)> light;
};

QByteArray convertedText(const std::vector<FixtureSequence>& sequences)
{
    QByteArray text;
    for (const FixtureSequence& s : sequences) {
        text += QStringLiteral("Time : %1\r\nDate : %2\r\nLatitude : %3\r\nLongitude : %4\r\n")
                    .arg(QTime(0, 0).addMSecs(s.start % StampsPerDay * 10).toString(QStringLiteral("HH:mm:ss")), s.date,
                         s.latitude, s.longitude)
                    .toUtf8();
        for (int k = 0; k < s.count; ++k)
            text += test::convertedMeasureLine((s.start + k * s.step) % StampsPerDay, s.light(k));
    }
    return text;
}

class Comparing : public ::testing::Test {
protected:
    QString write(const QString& name, const std::vector<FixtureSequence>& sequences)
    {
        return test::writeFixture(m_dir.filePath(name), convertedText(sequences));
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

FixtureSequence flat(const QString& date, qint32 start, int count, qint32 light = 1000)
{
    return {date,  QStringLiteral("48°38.12345"), QStringLiteral("002°17.1234"), start, 100,
            count, [light](int) { return light; }};
}

// Index of the lowest light of a curve (the first when several are equal).
qsizetype lowest(const ComparedSequence& s)
{
    return std::min_element(s.lights.begin(), s.lights.end()) - s.lights.begin();
}

TEST_F(Comparing, SequencesOfDifferentDaysShareTheClockAxis)
{
    // 10:00:00 on 1 March 2025 and on 15 June 2026; the second file also has
    // a sequence that runs from 23:59:58 across midnight.
    const QString a = write(QStringLiteral("a.csv"), {flat(QStringLiteral("01/03/25"), 3600000, 5)});
    const QString b = write(QStringLiteral("b.csv"),
                            {flat(QStringLiteral("20/05/26"), 100, 3), flat(QStringLiteral("15/06/26"), 3600000, 5),
                             flat(QStringLiteral("15/06/26"), 8639800, 4)});
    const LoadedComparison loaded = loadComparison({{a, 1, 0}, {b, 2, 0}, {b, 3, 0}});
    ASSERT_TRUE(loaded.leftOut.empty()) << loaded.problems().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(loaded.sequences.size(), 3u);

    const CompareSettings settings;  // time of day
    for (int i : {0, 1}) {
        const ComparedSequence& s = *loaded.sequences[size_t(i)];
        const Result<CurvePlacement> p = placeCurve(s, 0, settings);
        ASSERT_TRUE(p.ok());
        ASSERT_EQ(s.size(), 5);
        EXPECT_DOUBLE_EQ(p->x(s, 0), 36000.0);
        EXPECT_DOUBLE_EQ(p->x(s, 4), 36004.0);
    }
    const ComparedSequence& late = *loaded.sequences[2];
    const Result<CurvePlacement> p = placeCurve(late, 0, settings);
    ASSERT_TRUE(p.ok());
    const std::vector<double> expected{86398.0, 86399.0, 86400.0, 86401.0};
    for (qsizetype k = 0; k < late.size(); ++k)
        EXPECT_DOUBLE_EQ(p->x(late, k), expected[size_t(k)]) << k;
}

TEST_F(Comparing, GreatestEclipseAlignmentBringsTheMinimaOfTwoPlacesTogether)
{
    // 12 August 2026 at Covarrubias (greatest eclipse 18:29:38.1 UT, US Naval
    // Observatory) and at Ólafsvík, Iceland (64.8953°N 23.7069°W, maximum
    // 17:46:55 UT as published for the place's eclipse viewing): each curve
    // has its lowest light at its place's greatest eclipse, one measure a
    // second over twenty minutes around it.
    const auto vee = [](qint32 greatest) {
        const qint32 start = greatest - 600 * 100;
        return [start, greatest](int k) { return 5000 + std::abs(start + k * 100 - greatest) / 10; };
    };
    const qint32 covarrubias = (18 * 3600 + 29 * 60 + 38) * 100;
    const qint32 iceland = (17 * 3600 + 46 * 60 + 55) * 100;
    const QString spain = write(QStringLiteral("covarrubias.csv"),
                                {{QStringLiteral("12/08/26"), QStringLiteral("42°03.60000"),
                                  QStringLiteral("003°31.2000"), covarrubias - 60000, 100, 1201, vee(covarrubias)}});
    const QString sea =
        write(QStringLiteral("islande.csv"), {{QStringLiteral("12/08/26"), QStringLiteral("64°53.71800"),
                                               QStringLiteral("023°42.4140"), iceland - 60000, 100, 1201, vee(iceland)},
                                              flat(QStringLiteral("13/08/26"), 3600000, 10)});
    const LoadedComparison loaded = loadComparison({{spain, 1, 0}, {sea, 1, 0}, {sea, 2, 0}});
    ASSERT_EQ(loaded.sequences.size(), 3u);

    CompareSettings settings;
    settings.alignment = Alignment::Eclipse;
    settings.hemispheres = Hemispheres{true, false};
    // The published instants are given to the tenth of a second or to the
    // second, the computation uses the table's ΔT, and the curves are
    // sampled once a second.
    const double tolerance = test::ContactToleranceSeconds + 1.0;
    // A clock put forward carries its curve that far past greatest eclipse.
    std::vector<double> minima;
    for (int i : {0, 1}) {
        const ComparedSequence& s = *loaded.sequences[size_t(i)];
        for (const double shift : {0.0, 30.0}) {
            const Result<CurvePlacement> p = placeCurve(s, shift, settings);
            ASSERT_TRUE(p.ok()) << p.reason().toStdString();
            EXPECT_NEAR(p->x(s, lowest(s)), shift, tolerance) << i << " shifted " << shift;
            if (shift == 0)
                minima.push_back(p->x(s, lowest(s)));
        }
    }
    EXPECT_NEAR(minima[0], minima[1], tolerance);

    // The day after has no eclipse: that sequence is left out, and told so.
    const Result<CurvePlacement> none = placeCurve(*loaded.sequences[2], 0, settings);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.reason().contains(QStringLiteral("islande séq. 2"))) << none.reason().toStdString();
    EXPECT_TRUE(none.reason().contains(QStringLiteral("éclipse"))) << none.reason().toStdString();
}

TEST_F(Comparing, LightMinimumAlignmentIgnoresASingleLowReading)
{
    // Minima at 12:00:00 and 14:30:00; the first curve also has one reading
    // far below at its start.
    const auto vee = [](qint32 start, qint32 minimum, qint32 spikeAt) {
        return [=](int k) {
            const qint32 t = start + k * 100;
            return t == spikeAt ? 10 : 5000 + std::abs(t - minimum) / 10;
        };
    };
    const qint32 noon = 12 * 360000;
    const qint32 later = 14 * 360000 + 30 * 6000;
    const QString a = write(QStringLiteral("a.csv"),
                            {{QStringLiteral("01/01/26"), QStringLiteral("48°38.12345"), QStringLiteral("002°17.1234"),
                              noon - 30000, 100, 601, vee(noon - 30000, noon, noon - 29000)}});
    const QString b = write(QStringLiteral("b.csv"),
                            {{QStringLiteral("02/01/26"), QStringLiteral("48°38.12345"), QStringLiteral("002°17.1234"),
                              later - 12000, 100, 601, vee(later - 12000, later, -1)}});
    const LoadedComparison loaded = loadComparison({{a, 1, 0}, {b, 1, 40}});
    ASSERT_EQ(loaded.sequences.size(), 2u);
    CompareSettings settings;
    settings.alignment = Alignment::LightMinimum;
    // The shift of the second moves its minimum with it: it drops out.
    const double shifts[] = {0, 40};
    for (int i : {0, 1}) {
        const ComparedSequence& s = *loaded.sequences[size_t(i)];
        const Result<CurvePlacement> p = placeCurve(s, shifts[i], settings);
        ASSERT_TRUE(p.ok()) << p.reason().toStdString();
        const qsizetype minimum = s.firstAtOrAfter(i == 0 ? noon / 100.0 : later / 100.0);
        EXPECT_NEAR(p->x(s, minimum), 0.0, 0.5) << i;
    }
}

TEST_F(Comparing, TimeShiftMovesOnlyItsOwnCurve)
{
    const QString a = write(QStringLiteral("a.csv"), {flat(QStringLiteral("01/03/25"), 3600000, 3),
                                                      flat(QStringLiteral("01/03/25"), 3700000, 3)});
    const QString b = write(QStringLiteral("b.csv"), {flat(QStringLiteral("02/03/25"), 3600000, 3)});
    // The same sequence twice, once with its clock put 12.5 s forward.
    const LoadedComparison loaded = loadComparison({{a, 1, 0}, {a, 2, 0}, {b, 1, 0}, {a, 1, 12.5}});
    ASSERT_EQ(loaded.sequences.size(), 4u);
    const double unshifted[] = {36000, 37000, 36000, 36000};
    const double expected[] = {36000, 37000, 36000, 36012.5};
    for (size_t i = 0; i < 4; ++i) {
        const ComparedSequence& s = *loaded.sequences[i];
        EXPECT_DOUBLE_EQ(placeCurve(s, 0, {})->x(s, 0), unshifted[i]) << i;
        EXPECT_DOUBLE_EQ(placeCurve(s, loaded.entries[i].shiftSeconds, {})->x(s, 0), expected[i]) << i;
    }
    EXPECT_EQ(loaded.sequences[0], loaded.sequences[3]) << "a sequence asked for twice is read once";
}

TEST_F(Comparing, NormalisationsDivideByTheMediansWorkedOutByHand)
{
    // Ten minutes, one measure a second: the first five minutes read 100,
    // 101, 102 in turn (100 of each: median 101), the last five 500. All ten
    // minutes sorted: 100 of 100, 100 of 101, 100 of 102, 300 of 500; the
    // middle two are 102 and 500, median 301.
    const QString a = write(QStringLiteral("a.csv"),
                            {{QStringLiteral("01/01/26"), QStringLiteral("48°38.12345"), QStringLiteral("002°17.1234"),
                              3600000, 100, 600, [](int k) { return k < 300 ? 100 + k % 3 : 500; }}});
    const LoadedComparison loaded = loadComparison({{a, 1, 0}});
    ASSERT_EQ(loaded.sequences.size(), 1u);
    const ComparedSequence& s = *loaded.sequences[0];
    const struct {
        Normalisation normalisation;
        double first;  // value of the first measure, 100
        double last;   // of the last, 500
    } cases[] = {
        {Normalisation::None, 100, 500},
        {Normalisation::Start, 100.0 / 101, 500.0 / 101},
        {Normalisation::Whole, 100.0 / 301, 500.0 / 301},
    };
    for (const auto& c : cases) {
        CompareSettings settings;
        settings.normalisation = c.normalisation;
        const Result<CurvePlacement> p = placeCurve(s, 0, settings);
        ASSERT_TRUE(p.ok());
        EXPECT_DOUBLE_EQ(p->y(s.lights.front()), c.first) << int(c.normalisation);
        EXPECT_DOUBLE_EQ(p->y(s.lights.back()), c.last) << int(c.normalisation);
    }
    // A reference span of the first minute only: 20 of each, median 101 again;
    // of the first two seconds (100 and 101): 100.5.
    CompareSettings shortSpan;
    shortSpan.normalisation = Normalisation::Start;
    shortSpan.referenceSeconds = 2;
    EXPECT_DOUBLE_EQ(placeCurve(s, 0, shortSpan)->divisor, 100.5);

    // Nothing to divide by: left out, and told so.
    const QString dark = write(QStringLiteral("noir.csv"), {flat(QStringLiteral("01/01/26"), 3600000, 10, 0)});
    const LoadedComparison black = loadComparison({{dark, 1, 0}});
    CompareSettings whole;
    whole.normalisation = Normalisation::Whole;
    const Result<CurvePlacement> none = placeCurve(*black.sequences[0], 0, whole);
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.reason().contains(QStringLiteral("noir séq. 1")));
}

// The comparison window and "kavorn --plot --overlay" place their curves
// alike: in the order given, each with its own shift, a curve that cannot be
// placed kept in its place with the reason that names it.
TEST_F(Comparing, CurvesArePlacedInOrderAndAFailureKeepsItsPlace)
{
    const QString a = write(QStringLiteral("a.csv"), {flat(QStringLiteral("01/03/25"), 3600000, 3, 200)});
    const QString dark = write(QStringLiteral("noir.csv"), {flat(QStringLiteral("01/03/25"), 3600000, 3, 0)});
    const LoadedComparison loaded = loadComparison({{a, 1, 0}, {dark, 1, 0}, {a, 1, 30}});
    ASSERT_EQ(loaded.sequences.size(), 3u);
    CompareSettings whole;
    whole.normalisation = Normalisation::Whole;
    const std::vector<PlacedCurve> curves =
        placeCurves({{loaded.sequences[0], 0}, {loaded.sequences[1], 0}, {loaded.sequences[2], 30}}, whole);
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_TRUE(curves[0].name.startsWith(QStringLiteral("a séq. 1"))) << curves[0].name.toStdString();
    EXPECT_TRUE(curves[1].name.startsWith(QStringLiteral("noir séq. 1"))) << curves[1].name.toStdString();
    ASSERT_TRUE(curves[0].placement.ok());
    EXPECT_DOUBLE_EQ(curves[0].placement->x(*curves[0].sequence, 0), 36000);
    EXPECT_DOUBLE_EQ(curves[0].placement->y(200), 1.0);
    EXPECT_FALSE(curves[1].placement.ok());
    EXPECT_TRUE(curves[1].placement.reason().contains(QStringLiteral("noir séq. 1")));
    ASSERT_TRUE(curves[2].placement.ok());
    EXPECT_DOUBLE_EQ(curves[2].placement->x(*curves[2].sequence, 0), 36030);
}

TEST_F(Comparing, CsvExportReadsBackToTheSameNumbers)
{
    // One curve a measure a second from 10:00:00 (lights 100, 200, 300), the
    // other from 10:00:01.5 shifted by -0.5 s (lights 40, 80): they meet at
    // 10:00:01 and 10:00:02.
    const QString a = write(QStringLiteral("a.csv"),
                            {{QStringLiteral("01/01/26"), QStringLiteral("48°38.12345"), QStringLiteral("002°17.1234"),
                              3600000, 100, 3, [](int k) { return 100 * (k + 1); }}});
    const QString b = write(QStringLiteral("b.csv"),
                            {{QStringLiteral("02/01/26"), QStringLiteral("45°10.00000"), QStringLiteral("005°43.0000"),
                              3600150, 100, 2, [](int k) { return 40 * (k + 1); }}});
    const LoadedComparison loaded = loadComparison({{a, 1, 0}, {b, 1, -0.5}});
    ASSERT_EQ(loaded.sequences.size(), 2u);
    CompareSettings settings;
    settings.normalisation = Normalisation::Whole;  // medians 200 and 60
    std::vector<ExportedCurve> curves;
    for (size_t i = 0; i < 2; ++i)
        curves.push_back({loaded.sequences[i].get(),
                          placeCurve(*loaded.sequences[i], loaded.entries[i].shiftSeconds, settings).value(),
                          legendName(*loaded.sequences[i])});

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const Result<qint64> rows = writeComparisonCsv(buffer, curves, settings.alignment, settings.normalisation);
    ASSERT_TRUE(rows.ok()) << rows.reason().toStdString();
    EXPECT_EQ(rows.value(), 3);

    const QStringList lines = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);  // heading, three rows, nothing after the last line end
    EXPECT_EQ(lines[0], QStringLiteral("Heure UT;a séq. 1, 01/01/26, 48°38.12345 002°17.1234;"
                                       "b séq. 1, 02/01/26, 45°10.00000 005°43.0000"));
    EXPECT_TRUE(lines[4].isEmpty());
    const struct {
        const char* time;
        std::optional<double> a, b;
    } expected[] = {
        {"10:00:00.000", 100.0 / 200, std::nullopt},
        {"10:00:01.000", 200.0 / 200, 40.0 / 60},
        {"10:00:02.000", 300.0 / 200, 80.0 / 60},
    };
    for (int r = 0; r < 3; ++r) {
        const QStringList fields = lines[r + 1].split(QLatin1Char(';'));
        ASSERT_EQ(fields.size(), 3) << r;
        EXPECT_EQ(fields[0], QLatin1String(expected[r].time));
        const std::optional<double> values[] = {expected[r].a, expected[r].b};
        for (int c = 0; c < 2; ++c) {
            if (!values[c]) {
                EXPECT_TRUE(fields[c + 1].isEmpty()) << r << c;
                continue;
            }
            bool number = false;
            EXPECT_NEAR(fields[c + 1].toDouble(&number), *values[c], 1e-8) << r << c;
            EXPECT_TRUE(number);
        }
    }

    // Raw values are written whole, seconds from the minimum signed: a
    // sequence shorter than the minimum's window has it in its middle.
    settings.normalisation = Normalisation::None;
    settings.alignment = Alignment::LightMinimum;
    curves.resize(1);
    curves[0].placement = placeCurve(*loaded.sequences[0], 0, settings).value();
    QBuffer raw;
    raw.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeComparisonCsv(raw, curves, settings.alignment, settings.normalisation).ok());
    EXPECT_EQ(raw.data().split('\n').mid(1, 3), QList<QByteArray>({"-1.000;100\r", "0.000;200\r", "1.000;300\r"}));
}

TEST_F(Comparing, FileThatFailsIsNamedAndTheOthersStay)
{
    const QString good = write(QStringLiteral("bon.csv"), {flat(QStringLiteral("01/01/26"), 3600000, 5)});
    const QString broken =
        test::writeFixture(path(QStringLiteral("abîmé.csv")),
                           convertedText({flat(QStringLiteral("01/01/26"), 3600000, 2)}) + "0360300;12a4567\r\n");
    const QString absent = path(QStringLiteral("absent.csv"));
    const LoadedComparison loaded =
        loadComparison({{absent, 1, 0}, {good, 1, 0}, {broken, 1, 0}, {good, 7, 0}, {absent, 2, 0}});
    ASSERT_EQ(loaded.sequences.size(), 1u);
    EXPECT_EQ(loaded.entries[0].file, good);
    EXPECT_EQ(loaded.sequences[0]->size(), 5);
    const QStringList problems = loaded.problems();
    ASSERT_EQ(problems.size(), 3) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("absent.csv")));
    EXPECT_TRUE(problems[0].contains(QStringLiteral("impossible de l'ouvrir")));
    EXPECT_TRUE(problems[1].contains(QStringLiteral("bon.csv")));
    EXPECT_TRUE(problems[1].contains(QStringLiteral("pas de séquence 7")));
    EXPECT_TRUE(problems[2].contains(QStringLiteral("abîmé.csv")));
    EXPECT_TRUE(problems[2].contains(QStringLiteral("n'est pas une mesure valide")));
    // Each says which entries it concerns: every entry of a file that could
    // not be read, the one entry whose sequence is missing.
    EXPECT_EQ(loaded.leftOut[0].entries, (std::vector<size_t>{0, 4}));
    EXPECT_EQ(loaded.leftOut[1].entries, (std::vector<size_t>{3}));
    EXPECT_EQ(loaded.leftOut[2].entries, (std::vector<size_t>{2}));

    // Stopped while reading: nothing is kept.
    const LoadedComparison stopped = loadComparison({{good, 1, 0}}, [](qint64, qint64) { return false; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_TRUE(stopped.sequences.empty());
}

TEST(ComparedSequenceRanges, BlocksGiveTheSameRangeAsTheMeasures)
{
    ComparedSequence s;
    for (int k = 0; k < 300; ++k) {
        s.times.push_back(k);
        s.lights.push_back((k * 7919) % 1000 - 500);
    }
    computeBlocks(s);
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 300}, {5, 6}, {3, 200}, {64, 128}, {63, 299}}) {
        const auto [low, high] = std::minmax_element(s.lights.begin() + from, s.lights.begin() + to);
        const LightRange r = s.rangeOf(from, to);
        EXPECT_EQ(r.low, *low) << from << ' ' << to;
        EXPECT_EQ(r.high, *high) << from << ' ' << to;
    }
}

}  // namespace
