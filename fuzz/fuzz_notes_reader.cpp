// libFuzzer entry: see checkNotesReader in InputChecks.h for what is checked.
#include "InputChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem = kavorn::fuzz::checkNotesReader(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "CheckNotesReader: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
