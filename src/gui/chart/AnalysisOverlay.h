#pragma once
// An eclipse analysis drawn over the chart of its sequence: the fitted
// prediction as a second curve, a strip of residuals under the chart on the
// same time axis, the stretches the fit left out hatched across the chart
// and named by who left them out, and the analysis told in a few lines in a
// box, in the corner where it hides the fewest measures. The viewer draws it when
// "Analyse" has run; `kavorn --plot --model` the same. The overlay owns what
// it draws: it removes that and nothing else.

#include "core/analysis/EclipseAnalysis.h"
#include "gui/chart/OverlayItems.h"

#include <QPointer>

class QCPAxisRect;
class QCPGraph;
class QCPItemText;
class QCPMarginGroup;
class QCustomPlot;

namespace kavorn {

class Chart;
class OverlayLayout;

class AnalysisOverlay {
public:
    explicit AnalysisOverlay(Chart& chart);
    ~AnalysisOverlay();
    AnalysisOverlay(const AnalysisOverlay&) = delete;
    AnalysisOverlay& operator=(const AnalysisOverlay&) = delete;

    // Removes what was drawn before, then draws this analysis (or, for an
    // analysis with a problem, only its sentence). The plot is not redrawn.
    void draw(const EclipseAnalysis& analysis);
    // Removes the overlay and its strip; the plot is not redrawn.
    void clear();

private:
    void addResidualStrip();
    void hatchExcluded(const ExcludedSpans& spans);

    QPointer<QCustomPlot> m_plot;
    QPointer<OverlayLayout> m_layout;
    OverlayItems m_items;  // the text box, and a hatched band and its label for each stretch
    QPointer<QCPGraph> m_fitted;
    QPointer<QCPAxisRect> m_strip;  // its graph of residuals goes with it
    QCPMarginGroup* m_margins = nullptr;
};

}  // namespace kavorn
