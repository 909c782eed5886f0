#pragma once
// Memory figures of the running process, for the conversion benchmark.

#include <QtGlobal>

namespace kavorn::bench {

// Largest resident set of the process so far, in bytes; -1 when unknown.
qint64 convertPeakResidentBytes();
// Resident set now, in bytes; -1 when unknown.
qint64 convertCurrentResidentBytes();

}  // namespace kavorn::bench
