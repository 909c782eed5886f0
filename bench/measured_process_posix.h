#pragma once
// A program run as a whole process for the benchmarks, measured from outside
// (wall time, and processor time and peak memory as the kernel counts them).

#include <initializer_list>
#include <string>
#include <vector>

namespace kavorn::bench {

struct ProcessFigures {
    int exitCode = -1;  // -1: not started, or ended by a signal
    double wallSeconds = 0;
    double cpuSeconds = 0;  // user and system
    long peakKiB = 0;       // largest resident set
};

// This process's environment without the variables named.
std::vector<std::string> environmentWithout(std::initializer_list<const char*> names);

// Runs args[0] (looked up in PATH) with `env` as its environment, standard
// input from /dev/null, standard output appended to `outputPath`, and
// standard error appended to `errorPath`, or sent with standard output when
// `errorPath` is empty. Waits for it to end.
ProcessFigures runMeasured(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           const std::string& outputPath, const std::string& errorPath = {});

}  // namespace kavorn::bench
