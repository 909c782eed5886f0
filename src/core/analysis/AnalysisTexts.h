#pragma once
// The analysis of a recorded eclipse told in French, the same in the viewer
// and on the command line.

#include "core/analysis/EclipseAnalysis.h"

#include <QStringList>

namespace kavorn {

// "droite" or "atmosphère".
QString baselineLawText(BaselineLaw law);

// A few lines: the eclipse and the place (and whether its hemispheres were
// deduced from the curve), the clock offset with its
// uncertainty, the measured and predicted C2, C3 and minimum with their
// differences, the baseline, the residual rms, the stretches left out. A sequence with a problem
// gets the problem alone.
QStringList analysisLines(const EclipseAnalysis& analysis);

// Who asked for a stretch to be left out: "ajustement", "notes", "demandé".
QString exclusionSourceText(ExclusionSource source);

// "+73.41 s": signed seconds to the hundredth.
QString signedSecondsText(double seconds);

}  // namespace kavorn
