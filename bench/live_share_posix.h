#pragma once
// The processor share of the application during live acquisition, measured
// on the real main window against the simulated instrument on a
// pseudo-terminal (the readings come at the instrument's pace, 100 a
// second): each scene runs in a child process of the benchmark, so that its
// processor time is its own and each can use its own display.

#include <QString>
#include <QStringList>

namespace kavorn::bench {

// Options of the child process that measures one scene.
inline constexpr char ShareSceneOption[] = "--share-scene";

// In the child: measures the scene named in `arguments` (after
// ShareSceneOption: scene, points already on the chart, seconds) and prints
// one row. Returns the exit code.
int measureShareScene(const QStringList& arguments);

// Runs every scene `runs` times for `seconds`, each run in a child process
// of `program`, offscreen and, when DISPLAY names a running X server, on it;
// prints a table of every run, then the lowest, median and highest figures
// of each scene: one run can hide a share that doubles now and then.
// Only the scenes whose description contains `filter` run (all when empty).
void printShares(const QString& program, int seconds, int runs, const QString& filter);

}  // namespace kavorn::bench
