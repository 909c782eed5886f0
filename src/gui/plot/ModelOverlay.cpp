#include "gui/plot/ModelOverlay.h"

#include "core/analysis/EclipseAnalysis.h"
#include "gui/chart/AnalysisOverlay.h"

#include <cstdio>

namespace kavorn {

void drawModel(AnalysisOverlay& overlay, const SequenceStore& store, const SequenceInfo& sequence, Hemispheres sides)
{
    const EclipseAnalysis analysis = analyseSequence(store, sequence, sides);
    overlay.draw(analysis);
    if (!analysis.ok()) {
        const QByteArray text = QStringLiteral("kavorn : séquence %1 tracée sans analyse. %2\n")
                                    .arg(sequence.number)
                                    .arg(analysis.problem)
                                    .toUtf8();
        std::fputs(text.constData(), stderr);
        std::fflush(stderr);
    }
}

}  // namespace kavorn
