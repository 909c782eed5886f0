/*
 * Drives commentTick through whole sequences of calls and checks the caption, the colour and the
 * countdown after each one. The state is built once per scenario and changed by the calls
 * themselves, so a tick's expected values depend on those before it. The tables thus fix how the
 * two flags and the countdown together choose between the warnings, the confirmation and the
 * instrument number. A last test checks how that number is written.
 */
#include "gui/pages/CommentLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavorn;

namespace {

// What one call must show, and the countdown it must leave behind for the next.
struct Tick {
    const char* caption;
    CommentColour colour;
    qint32 countdown;
};

// Compared as bytes with toStdString, which gives UTF-8, so the accents need this source to be
// compiled as UTF-8.
const char* const Changed = "La configuration a changé";
const char* const Ok = "La configuration est OK";
const char* const Limited = "La mémoire est limitée";
const char* const Number = "Photomètre n°7";

}  // namespace

// Each scenario starts from the flags as the window leaves them and follows
// the line tick by tick.
TEST(CommentLine, TickByTick)
{
    struct Scenario {
        const char* name;
        bool unchanged;
        bool fits;
        qint32 countdown;
        std::vector<Tick> ticks;
    };
    // While the configuration is edited, the countdown is held at 6, or at 5 with the memory
    // warning. Once written, it falls by one per green tick but by two under the warning: 6, 4, 2,
    // 0 ends it, while 5, 3, 1, -1 misses zero and the warning stays.
    const Scenario scenarios[] = {
        {"just read", true, true, 0, {{Number, CommentColour::Purple, 0}, {Number, CommentColour::Purple, 0}}},
        {"edited, fits",
         false,
         true,
         0,
         {{Changed, CommentColour::Red, 6}, {Changed, CommentColour::Red, 6}, {Changed, CommentColour::Red, 6}}},
        {"edited, too long", false, false, 6, {{Limited, CommentColour::Red, 5}, {Limited, CommentColour::Red, 5}}},
        {"written, fits: five green ticks then the number",
         true,
         true,
         6,
         {{Ok, CommentColour::Green, 5},
          {Ok, CommentColour::Green, 4},
          {Ok, CommentColour::Green, 3},
          {Ok, CommentColour::Green, 2},
          {Ok, CommentColour::Green, 1},
          {Number, CommentColour::Purple, 0},
          {Number, CommentColour::Purple, 0}}},
        {"written while too long: the counter jumps over zero",
         true,
         false,
         5,
         {{Limited, CommentColour::Red, 3},
          {Limited, CommentColour::Red, 1},
          {Limited, CommentColour::Red, -1},
          {Limited, CommentColour::Red, -3},
          {Limited, CommentColour::Red, -5}}},
        {"written just as the duration went too long",
         true,
         false,
         6,
         {{Limited, CommentColour::Red, 4},
          {Limited, CommentColour::Red, 2},
          {Number, CommentColour::Purple, 0},
          {Number, CommentColour::Purple, 0}}},
        {"edited, too long, before any tick", false, false, 0, {{Limited, CommentColour::Red, 5}}},
    };
    for (const Scenario& s : scenarios) {
        CommentState state;
        state.configurationUnchanged = s.unchanged;
        state.durationFits = s.fits;
        state.commentCountdown = s.countdown;
        int n = 0;
        for (const Tick& expected : s.ticks) {
            ++n;
            // The 7 matches the number in the expected caption.
            const CommentText shown = commentTick(state, 7);
            EXPECT_EQ(shown.caption.toStdString(), expected.caption) << s.name << ", tick " << n;
            EXPECT_EQ(shown.colour, expected.colour) << s.name << ", tick " << n;
            EXPECT_EQ(state.commentCountdown, expected.countdown) << s.name << ", tick " << n;
        }
        // Reaching zero ends the memory warning.
        if (state.commentCountdown == 0) {
            // Only the scenario that starts too long at 6 sees the flag turn from false to true;
            // the others ending at zero began with it set.
            EXPECT_TRUE(state.durationFits) << s.name;
        }
    }
}

TEST(CommentLine, NumberHasNoLeadingZeros)
{
    EXPECT_EQ(instrumentCaption(7), QStringLiteral("Photomètre n°7"));
    EXPECT_EQ(instrumentCaption(0), QStringLiteral("Photomètre n°0"));
    EXPECT_EQ(instrumentCaption(1234), QStringLiteral("Photomètre n°1234"));
}
