// libFuzzer entry: see checkFramer and checkDump in InputChecks.h for what is checked.
#include "InputChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = kavorn::fuzz::checkFramer(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "CheckFramer: %s\n", problem.c_str());
        std::abort();
    }
    const std::string dumpProblem = kavorn::fuzz::checkDump(data, size);
    if (!dumpProblem.empty()) {
        std::fprintf(stderr, "CheckDump: %s\n", dumpProblem.c_str());
        std::abort();
    }
    return 0;
}
