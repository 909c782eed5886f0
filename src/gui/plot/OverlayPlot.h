#pragma once
// "kavorn --plot A.csv B.csv ... --overlay": the sequences of several
// converted files drawn on one chart and written to one PNG or PDF.

#include "gui/plot/PlotOptions.h"

namespace kavorn {

// Loads, aligns, draws and writes; messages go to standard error, the file
// written to standard output. Needs a QApplication. Returns the exit code:
// PlotRefused also when a file or sequence was left out of a chart that was
// written all the same.
int plotOverlay(const PlotOptions& options);

}  // namespace kavorn
