/*
 * Analyses one sequence, draws the result, failed or not, and tells the caller which hemispheres
 * were used.
 */
#include "gui/plot/ModelOverlay.h"

#include "core/analysis/HemispheresFromCurve.h"
#include "gui/chart/AnalysisOverlay.h"
#include "gui/plot/PlotConsole.h"

namespace kavorn {

std::optional<Hemispheres> drawModel(AnalysisOverlay& overlay, const SequenceStore& store, const SequenceInfo& sequence,
                                     std::optional<Hemispheres> sides, const ExcludedSpans& excluded)
{
    AnalysisOptions options;
    options.excluded = excluded;
    const EclipseAnalysis analysis = analyseSequenceUnder(sides, store, sequence, options);
    overlay.draw(analysis);
    if (!analysis.ok())
        plotWarn(QStringLiteral("séquence %1 tracée sans analyse. %2").arg(sequence.number).arg(analysis.reason()));
    // Without given sides, only hemispheres deduced by a successful analysis are returned; from
    // another source they do not count as known.
    if (sides || (analysis.ok() && analysis.hemispheresSource == HemispheresSource::Deduced))
        return analysis.hemispheres;
    return std::nullopt;
}

}  // namespace kavorn
