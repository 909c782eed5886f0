#include "gui/plot/ModelOverlay.h"

#include "core/analysis/EclipseAnalysis.h"
#include "gui/chart/AnalysisOverlay.h"
#include "gui/plot/PlotConsole.h"

namespace kavorn {

void drawModel(AnalysisOverlay& overlay, const SequenceStore& store, const SequenceInfo& sequence, Hemispheres sides)
{
    const EclipseAnalysis analysis = analyseSequence(store, sequence, sides);
    overlay.draw(analysis);
    if (!analysis.ok())
        plotWarn(QStringLiteral("séquence %1 tracée sans analyse. %2").arg(sequence.number).arg(analysis.reason()));
}

}  // namespace kavorn
