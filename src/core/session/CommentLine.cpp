/*
 * Picks the comment line's text and colour on each tick from the shared CommentState, which it
 * also updates. Later checks replace the choice of earlier ones, so their order sets the priority.
 */
#include "core/session/CommentLine.h"

namespace kavorn {

QString InstrumentCaption(qint32 instrumentNumber)
{
    return QStringLiteral("Photomètre n°") + QString::number(instrumentNumber);
}

CommentText CommentTick(CommentState& state, qint32 instrumentNumber)
{
    CommentText shown;
    if (!state.ConfigurationUnchanged) {
        shown = {QStringLiteral("La configuration a changé"), CommentColour::Red};
        state.CommentCountdown = CommentCountdownTicks;
    } else if (state.CommentCountdown != 0) {
        shown = {QStringLiteral("La configuration est OK"), CommentColour::Green};
        state.CommentCountdown -= 1;
    }
    if (!state.DurationFits) {
        shown = {QStringLiteral("La mémoire est limitée"), CommentColour::Red};
        state.CommentCountdown -= 1;
    }
    // Tested after the decrements: a countdown going from 1 to 0 shows the caption on that same
    // tick.
    if (state.CommentCountdown == 0) {
        state.DurationFits = true;
        shown = {InstrumentCaption(instrumentNumber), CommentColour::Purple};
    }
    return shown;
}

}  // namespace kavorn
