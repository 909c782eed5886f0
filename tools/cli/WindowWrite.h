#pragma once
// Writing a checked measurement window to a connected instrument, shared by
// "set-window" and "eclipse --set-window": the capacity test against the
// memory left, the configuration write, a pause for the instrument to store
// it, and a read-back that must show exactly what was asked.

#include "WindowRequest.h"

namespace kavorn::cli {

class Instrument;

// Returns the exit code; on success the port is released and, with
// `printWindow`, the window read back is printed.
int writeWindow(Instrument& instrument, const WindowRequest& request, bool printWindow = true);

}  // namespace kavorn::cli
