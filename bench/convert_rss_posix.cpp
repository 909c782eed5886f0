// POSIX memory figures: getrusage for the peak, /proc/self/statm (where the
// system has it) for the current resident set.

#include "convert_rss.h"

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace kavorn::bench {

qint64 convertPeakResidentBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
#if defined(__APPLE__)
    return usage.ru_maxrss;  // bytes there
#else
    return qint64(usage.ru_maxrss) * 1024;  // kilobytes on Linux
#endif
}

qint64 convertCurrentResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long pages = 0;
    long resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? qint64(resident) * sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace kavorn::bench
