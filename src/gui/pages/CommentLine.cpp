/*
 * Works out one tick of a status caption from the caller's state; the checks run in order, and a
 * later one replaces the caption an earlier one set.
 */
#include "gui/pages/CommentLine.h"

namespace kavorn {

CommentText commentTick(CommentState& state, qint32 instrumentNumber)
{
    CommentText shown;
    if (!state.configurationUnchanged) {
        shown = {QStringLiteral("La configuration a changé"), CommentColour::Red};
        state.commentCountdown = CommentCountdownTicks;
    } else if (state.commentCountdown != 0) {
        shown = {QStringLiteral("La configuration est OK"), CommentColour::Green};
        state.commentCountdown -= 1;
    }
    if (!state.durationFits) {
        shown = {QStringLiteral("La mémoire est limitée"), CommentColour::Red};
        state.commentCountdown -= 1;
    }
    // Tested after the decrements: from 6, five ticks show green and the sixth reaches 0 and shows
    // the number.
    if (state.commentCountdown == 0) {
        state.durationFits = true;
        shown = {instrumentCaption(instrumentNumber), CommentColour::Purple};
    }
    return shown;
}

}  // namespace kavorn
