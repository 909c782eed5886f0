// libFuzzer entry: see checkConversion in InputChecks.h for what is checked.
#include "InputChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = kavorn::fuzz::checkConversion(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "CheckConversion: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
