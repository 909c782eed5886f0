#pragma once
// Memory figures of the running process, for the benchmarks.

#include <QtGlobal>

namespace kavorn::bench {

// Largest resident set of the process so far, in bytes; -1 when unknown.
qint64 peakResidentBytes();
// Resident set now, in bytes; -1 when unknown.
qint64 currentResidentBytes();

}  // namespace kavorn::bench
