// Systems without the POSIX calls: the memory figures are reported unknown.

#include "process_memory.h"

namespace kavorn::bench {

qint64 peakResidentBytes()
{
    return -1;
}
qint64 currentResidentBytes()
{
    return -1;
}

}  // namespace kavorn::bench
