// POSIX/Linux memory figures: getrusage for the peak, /proc/self/statm for now.

#include "process_memory.h"

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>

namespace kavorn::bench {

qint64 peakResidentBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
#if defined(__APPLE__)
    return usage.ru_maxrss;  // bytes there
#else
    return static_cast<qint64>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
#endif
}

qint64 currentResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long pages = 0;
    long resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (n != 2)
        return -1;
    return static_cast<qint64>(resident) * sysconf(_SC_PAGESIZE);
}

}  // namespace kavorn::bench
