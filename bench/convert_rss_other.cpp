// Systems without getrusage: memory figures are reported as unknown.

#include "convert_rss.h"

namespace kavorn::bench {

qint64 convertPeakResidentBytes() { return -1; }
qint64 convertCurrentResidentBytes() { return -1; }

}  // namespace kavorn::bench
