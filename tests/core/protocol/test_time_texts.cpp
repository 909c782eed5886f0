/*
 * Checks the two conversions between a count of seconds and its text, each against a table of
 * fixed pairs, then chained: the clock form that durationText writes must come back from
 * timeTextToSeconds as the same count.
 */
#include "core/protocol/TimeTexts.h"

#include <gtest/gtest.h>

using namespace kavorn;

TEST(DurationText, ClockAndUnitForms)
{
    struct Case {
        qint32 seconds;
        bool withUnits;
        const char* expected;
    };
    const Case cases[] = {
        {16776, true, "04h 39mn 36s"},  // empty memory
        {0, true, "00h 00mn 00s"},       {1, true, "00h 00mn 01s"},
        {360000, true, "100h 00mn 00s"},                               // three-digit hours
        {59, false, "00:00:59"},         {102599, false, "28:29:59"},  // end of the longest window, no wrap at midnight
        {86399, false, "23:59:59"},      {16200, false, "04:30:00"},
        {77400, false, "21:30:00"},      {3600 * 10 + 60 * 10 + 10, false, "10:10:10"},
        {-61, false, "-00:01:01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationText(c.seconds, c.withUnits).toStdString(), c.expected) << c.seconds;
}

TEST(TimeTextToSeconds, ReadsThreePairsOfDigits)
{
    struct Case {
        const char* text;
        std::optional<qint32> expected;
    };
    // Digits are read at positions 0-1, 3-4 and 6-7: "12x34y56" gives 12*3600 + 34*60 + 56 =
    // 45296. A space or sign in a digit's place gives nullopt, which stays distinct from the valid
    // result 0.
    const Case cases[] = {
        {"21:30:00", 77400},
        {"02:00:00", 7200},
        {"00:00:00", 0},
        {"24:00:00", 86400},
        {"05:00:00", 18000},
        {"99:99:99", 362439},  // parts are not held to clock ranges
        {"12x34y56", 45296},   // separators are not examined
        {"23:59:59 trailing", 86399},
        {"23:59:5", std::nullopt},  // too short
        {"", std::nullopt},
        {"2a:00:00", std::nullopt},
        {" 1:00:00", std::nullopt},
        {"-1:00:00", std::nullopt},
        {"01:00:+1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeTextToSeconds(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(TimeTexts, ClockFormReadsBack)
{
    // 359999 is 99:59:59, the largest count with two-digit hours; one second more is written with
    // three and no longer fits the reader's fixed positions.
    for (qint32 t : {0, 1, 59, 60, 3599, 3600, 45296, 86399, 102599, 359999})
        EXPECT_EQ(timeTextToSeconds(durationText(t, false)), t) << t;
}
