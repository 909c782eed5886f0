#pragma once
// Processor time of this process and of the X server that shows its windows,
// as the kernel counts them, for the benchmarks (POSIX, /proc on Linux).

#include <optional>
#include <string>

namespace kavorn::bench {

// User and system time of this process so far, every thread counted.
double ownProcessorSeconds();
// The X server process serving `display` (":99", ":0.0"): an Xvfb, Xorg,
// Xvnc or Xwayland run with that display number. Nothing when none is seen.
std::optional<long> xServerOf(const std::string& display);
// User and system time of another process so far; nothing when it cannot be read.
std::optional<double> processorSecondsOf(long pid);

}  // namespace kavorn::bench
