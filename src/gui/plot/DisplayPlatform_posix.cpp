#include "gui/plot/DisplayPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace kavorn {

void useOffscreenPlatformWithoutDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // X11 and Wayland say where their server is in these variables; without
    // either, Qt's default platform would stop the program at start-up.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

}  // namespace kavorn
