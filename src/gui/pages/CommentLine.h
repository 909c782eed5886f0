#pragma once
// The comment line of the connection panel, driven by a 500 ms tick: the
// instrument number in purple, "La configuration a changé" in red while the
// edited window is unwritten, "La configuration est OK" in green for a few
// ticks after a write, "La mémoire est limitée" in red while the duration
// does not fit the memory.

#include "core/protocol/InstrumentCaption.h"

#include <QString>
#include <QtGlobal>

namespace kavorn {

enum class CommentColour { Purple, Red, Green };

struct CommentText {
    QString caption;
    CommentColour colour = CommentColour::Purple;

    bool operator==(const CommentText&) const = default;
};

// Ticks the line says "La configuration est OK" after a write, or stays on a
// warning, before it returns to the instrument number.
inline constexpr qint32 CommentCountdownTicks = 6;

// What the comment line follows between ticks.
struct CommentState {
    // The measurement window on screen is the one last read or written.
    bool configurationUnchanged = false;
    // The window duration fits the remaining recording time.
    bool durationFits = false;
    // Ticks before the line returns to the instrument number; may go negative.
    qint32 commentCountdown = 0;
};

// One tick of the comment line. Reads and updates configurationUnchanged,
// durationFits and commentCountdown of `state` and returns what the line
// shows after the tick (the last caption set in the tick):
//  1. window changed: "La configuration a changé", countdown := CommentCountdownTicks;
//     otherwise, countdown not 0: "La configuration est OK", countdown - 1;
//  2. duration too long: "La mémoire est limitée", countdown - 1;
//  3. countdown 0: durationFits := true, the instrument number (`instrumentNumber`).
// The countdown may go below zero (it then never meets 0 again by itself).
CommentText commentTick(CommentState& state, qint32 instrumentNumber);

}  // namespace kavorn
