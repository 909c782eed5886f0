#include "Terminal.h"

namespace kavorn::cli {

// The same on every system: only the first request is told, the second one
// never reaches here (the default action ends the program).
void StopRequests::deliver()
{
    if (m_requested)
        return;
    m_requested = true;
    emit stopRequested();
}

}  // namespace kavorn::cli
