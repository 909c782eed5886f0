#include "gui/plot/ModelOverlay.h"

#include "core/analysis/EclipseAnalysis.h"
#include "gui/plot/PlotConsole.h"
#include "gui/viewer/AnalysisOverlay.h"

namespace kavorn {

void drawModel(QCustomPlot& plot, const SequenceStore& store, const SequenceInfo& sequence, Hemispheres sides)
{
    const EclipseAnalysis analysis = analyseSequence(store, sequence, sides);
    drawAnalysisOverlay(plot, analysis);
    if (!analysis.ok())
        plotWarn(QStringLiteral("séquence %1 tracée sans analyse. %2").arg(sequence.number).arg(analysis.reason()));
}

}  // namespace kavorn
