#pragma once
// The main window driven against the simulated instrument, as the live
// benchmarks (processor share, soak) use it: shown and connected, then a
// continuous stream started with its log on.

#include <functional>

namespace kavorn {
class MainWindow;
}

namespace kavorn::bench {

// Runs the event loop until `condition` holds; false after `ms` without it.
bool waitFor(const std::function<bool()>& condition, int ms);

// Shows the window and connects it to the simulator; says what failed, or
// nothing (nullptr) once the instrument has answered.
const char* connectShown(MainWindow& form);

// Starts the continuous stream ("$Z"), then logs it: the commanded kind
// enables the log box while the stream goes on. True when the log is open.
bool startLoggedStream(MainWindow& form);

}  // namespace kavorn::bench
