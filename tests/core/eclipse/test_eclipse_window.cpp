// The measurement window set from an eclipse's contacts.

#include "core/eclipse/EclipseWindow.h"
#include "core/protocol/TimeTexts.h"

#include <gtest/gtest.h>

using namespace kavorn;

namespace {

LocalCircumstances at(const QDate& day, const ObserverPlace& place)
{
    // A date without elements fails the test here but still returns a default value, because the
    // ASSERT macros cannot be used in a function that returns one.
    const std::optional<BesselianElements> e = eclipseOn(day);
    EXPECT_TRUE(e.has_value());
    return e ? computeLocalCircumstances(*e, place) : LocalCircumstances{};
}

qint64 secondsOf(const ContactInstant& c)
{
    // The division drops the milliseconds, so a contact at 08:41:33.7 counts as 08:41:33.
    return c.ut.toMSecsSinceEpoch() / 1000;
}

// The window's start and end in seconds since the epoch.
qint64 startOf(const EclipseWindowPlan& plan)
{
    // The start counts from midnight UT of the plan's own day, which can be the day before the
    // eclipse's date. Naming UTC keeps the machine's time zone out of the sum.
    return QDateTime(plan.day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + plan.startSeconds;
}

void expectEditorTexts(const EclipseWindowPlan& plan)
{
    EXPECT_EQ(plan.texts.day, plan.day.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(plan.texts.start, durationText(plan.startSeconds, false));
    EXPECT_EQ(plan.texts.duration, durationText(plan.durationSeconds, false));
    // An empty answer means that the texts are accepted as a configuration, so a plan must pass
    // the same check as texts that are typed in.
    EXPECT_EQ(checkConfigurationTexts(QString::fromLatin1(DefaultMemoryField), plan.texts), QString());
    EXPECT_GE(plan.startSeconds, 0);
    EXPECT_LE(plan.startSeconds, LatestStartSeconds);
    EXPECT_LE(plan.durationSeconds, LongestDurationSeconds);
}

}  // namespace

TEST(EclipseWindow, FromFirstContactLessMarginToLastContactPlusMargin)
{
    const LocalCircumstances local = at({2027, 8, 2}, {25.5, 33.2, 0});
    for (const qint32 margin : {DefaultEclipseMarginSeconds, 0, 1800}) {
        SCOPED_TRACE(margin);
        const EclipseWindowPlan plan = planEclipseWindow(local, margin);
        ASSERT_TRUE(plan.ok()) << plan.problem.toStdString();
        EXPECT_FALSE(plan.cut());
        expectEditorTexts(plan);
        // Rounded outwards to whole seconds: the contacts are never cut.
        EXPECT_EQ(startOf(plan), secondsOf(*local.first) - margin);
        // Adding 999 before dividing rounds the last contact up: 5001 ms gives 6 s, while 5000 ms
        // stays at 5 s. The start rounds down through secondsOf, so both ends move away from the
        // eclipse.
        const qint64 lastContactMs = local.last->ut.toMSecsSinceEpoch();
        EXPECT_EQ(plan.durationSeconds, (lastContactMs + 999) / 1000 + margin - startOf(plan));
        // With nothing cut, the full duration and the planned one are the same.
        EXPECT_EQ(plan.fullDurationSeconds, plan.durationSeconds);
    }
    const EclipseWindowPlan plan = planEclipseWindow(local, DefaultEclipseMarginSeconds);
    EXPECT_EQ(plan.texts.day, QStringLiteral("02/08/2027"));
    EXPECT_EQ(plan.texts.start, QStringLiteral("08:31:33"));  // first contact 08:41:33 UT
}

TEST(EclipseWindow, WindowAcrossMidnightStartsOnTheDayBefore)
{
    // Beijing, 2 September 2035: the first contact comes at 23:24 UT on the 1st.
    const LocalCircumstances local = at({2035, 9, 2}, {39.9, 116.4, 50});
    ASSERT_EQ(local.kind, LocalEclipseKind::Total);
    const EclipseWindowPlan plan = planEclipseWindow(local, DefaultEclipseMarginSeconds);
    ASSERT_TRUE(plan.ok());
    expectEditorTexts(plan);
    EXPECT_EQ(plan.day, QDate(2035, 9, 1));
    // The start falls near 23:14, about 83 640 s into the day, so the end passes 86 400 s. The
    // start itself must stay within its day; only the duration carries the window over midnight.
    EXPECT_GT(plan.startSeconds + plan.durationSeconds, 86400);
    EXPECT_LE(startOf(plan), secondsOf(*local.first) - DefaultEclipseMarginSeconds);
    // Inequalities suffice here, as rounding outwards may add a second and secondsOf drops the
    // fraction of the last contact.
    EXPECT_GE(startOf(plan) + plan.durationSeconds, secondsOf(*local.last) + DefaultEclipseMarginSeconds);
}

TEST(EclipseWindow, TooLongIsCutToTheLongestWindowCentredOnGreatestEclipse)
{
    // Auckland, 9 March 2035, with an hour of margin each side: 4 h 48 min.
    const LocalCircumstances local = at({2035, 3, 9}, {-36.85, 174.76, 0});
    const EclipseWindowPlan plan = planEclipseWindow(local, 3600);
    ASSERT_TRUE(plan.ok());
    expectEditorTexts(plan);
    // The full duration keeps its value from before the cut, about 4 h 48 min against 4 h 30 min,
    // so some 18 minutes are shared between the two cuts.
    EXPECT_GT(plan.fullDurationSeconds, LongestDurationSeconds);
    EXPECT_EQ(plan.durationSeconds, LongestDurationSeconds);
    const qint64 greatestMs = local.greatest.ut.toMSecsSinceEpoch();
    // Dividing by 2.0 keeps the half second of an odd duration. The one-second tolerance is there
    // because the window starts on a whole second while the greatest eclipse has milliseconds.
    EXPECT_NEAR(startOf(plan) + plan.durationSeconds / 2.0, greatestMs / 1000.0, 1.0);
    EXPECT_EQ(plan.cutAtStart + plan.cutAtEnd, plan.fullDurationSeconds - LongestDurationSeconds);
    EXPECT_GT(plan.cutAtStart, 0);
    EXPECT_GT(plan.cutAtEnd, 0);
    // Only the beginning is compared, because a sentence about lost contacts can follow, as in the
    // next test.
    EXPECT_TRUE(
        plan.cutText.startsWith(QStringLiteral("La fenêtre complète dure %1, plus que la plus longue "
                                               "fenêtre de mesure (04:30:00) : elle est centrée sur le "
                                               "maximum et perd %2 au début et %3 à la fin.")
                                    .arg(durationText(plan.fullDurationSeconds, false),
                                         durationText(plan.cutAtStart, false), durationText(plan.cutAtEnd, false))))
        << plan.cutText.toStdString();
    // Only margin was lost: the contacts stay inside.
    EXPECT_FALSE(plan.cutText.contains(QStringLiteral("hors de la fenêtre")));
    // The full window would start 3600 s before the first contact; starting before it still means
    // that the cut took less than that margin.
    EXPECT_LT(startOf(plan), secondsOf(*local.first));
}

TEST(EclipseWindow, CutToTheRecordingTimeLeftSaysWhichContactsAreLost)
{
    const LocalCircumstances local = at({2026, 8, 12}, {48.85, 2.35, 35});
    const EclipseWindowPlan plan = planEclipseWindow(local, DefaultEclipseMarginSeconds, 3600);
    // A cut plan is still a usable one: ok() holds, and the loss is told in cutText, not in
    // problem.
    ASSERT_TRUE(plan.ok());
    expectEditorTexts(plan);
    EXPECT_EQ(plan.durationSeconds, 3600);
    EXPECT_TRUE(
        plan.cutText.contains(QStringLiteral("le temps d'enregistrement qui reste dans la mémoire (01:00:00)")));
    EXPECT_TRUE(plan.cutText.endsWith(QStringLiteral(" Le premier et le dernier contact restent hors de la fenêtre.")));
    // More time left than the longest window: the longest window rules.
    const EclipseWindowPlan roomy = planEclipseWindow(local, 7200, 20000);
    // Two margins of 7200 s already take 14 400 of the 16 200 s allowed, so the eclipse pushes the
    // window past the limit. The 20 000 s left are more than that limit, and the text must name
    // the limit that applied.
    EXPECT_EQ(roomy.durationSeconds, LongestDurationSeconds);
    EXPECT_TRUE(roomy.cutText.contains(QStringLiteral("la plus longue fenêtre de mesure (04:30:00)")));
}

TEST(EclipseWindow, NoWindowWithoutSomethingToRecord)
{
    const struct {
        const char* what;
        LocalCircumstances local;
        // No value sets no limit from the memory, while 0 means that it is full. The last row uses
        // a place and date that give a window in the first test, so the 0 alone causes its
        // refusal.
        std::optional<qint32> remaining;
        QString problem;
    } cases[] = {
        {"outside the penumbra", at({2024, 4, 8}, {-34.6, -58.4, 25}), std::nullopt,
         QStringLiteral("L'ombre de la Lune n'atteint pas ce lieu : il n'y a pas de fenêtre à régler.")},
        {"at night", at({2025, 3, 29}, {39.7, -105.0, 1600}), std::nullopt,
         QStringLiteral("Le Soleil est sous l'horizon pendant toute l'éclipse en ce lieu : il n'y a pas de fenêtre "
                        "à régler.")},
        {"memory full", at({2027, 8, 2}, {25.5, 33.2, 0}), 0,
         QStringLiteral("La mémoire du photomètre est pleine : transférez puis effacez-la avant de régler la "
                        "fenêtre.")},
    };
    for (const auto& c : cases) {
        const EclipseWindowPlan plan = planEclipseWindow(c.local, DefaultEclipseMarginSeconds, c.remaining);
        EXPECT_EQ(plan.problem, c.problem) << c.what;
        // A refused plan leaves its day text empty, so there is no date to put in the editor.
        EXPECT_TRUE(plan.texts.day.isEmpty()) << c.what;
    }
}
