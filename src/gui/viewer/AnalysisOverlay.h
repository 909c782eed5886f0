#pragma once
// An eclipse analysis drawn over the chart of its sequence: the fitted
// prediction as a second curve, a strip of residuals under the chart on the
// same time axis, and the analysis told in a few lines at the top left. The
// viewer draws it when "Analyse" has run; `kavorn --plot --model` the same.

#include "core/analysis/EclipseAnalysis.h"

class QCustomPlot;

namespace kavorn {

// Removes any earlier overlay, then draws this one (or, for an analysis with
// a problem, only its sentence). The plot is not redrawn.
void drawAnalysisOverlay(QCustomPlot& plot, const EclipseAnalysis& analysis);

// Removes the overlay and its strip; the plot is not redrawn.
void clearAnalysisOverlay(QCustomPlot& plot);

}  // namespace kavorn
