#pragma once
// The look the viewer's chart and the comparison's share: time marks written
// across under the time axis, values written whole, a silver grid without
// sub-grid or sub-ticks.

class QCustomPlot;

namespace kavorn {

void styleChartAxes(QCustomPlot& plot);

}  // namespace kavorn
