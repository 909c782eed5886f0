#include "gui/plot/DisplayPlatform.h"

namespace kavorn {

// Windows and macOS draw without a display server: Qt's default platform
// works in every session.
void useOffscreenPlatformWithoutDisplay()
{
}

}  // namespace kavorn
