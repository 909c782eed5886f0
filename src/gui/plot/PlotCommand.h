#pragma once
// "kavorn --plot": draws sequences of a converted file into PNG pictures or
// a PDF document with the viewer's own chart, and exits without a window.

#include "gui/plot/PlotOptions.h"

namespace kavorn {

// The whole command, from the program's arguments to its exit code. Creates
// its own QApplication, on the offscreen platform when there is no display.
int runPlotCommand(int argc, char** argv);

// Draws what the options ask for and writes it; messages go to standard
// error, the names of the files written to standard output. Needs a
// QApplication. Returns the exit code.
int plotCharts(const PlotOptions& options);

}  // namespace kavorn
