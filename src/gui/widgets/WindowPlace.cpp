#include "gui/widgets/WindowPlace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace kavorn {

namespace {

// A saved place is taken back only when the top of the window, where it is
// grabbed, is partly on a screen: a screen unplugged since must not leave
// the window out of reach.
bool reachable(const QRect& place)
{
    if (!place.isValid())
        return false;
    constexpr int GripHeight = 24;
    constexpr int GripWidth = 64;
    const QRect grip(place.left(), place.top(), place.width(), GripHeight);
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&grip](const QScreen* screen) {
        return screen->availableGeometry().intersected(grip).width() >= GripWidth;
    });
}

}  // namespace

void restoreWindowPlace(QWidget& window, const WindowPlaceKeys& keys)
{
    const QSettings settings;
    const QRect place = settings.value(keys.geometry).toRect();
    if (!reachable(place))
        return;
    window.setGeometry(place);
    if (settings.value(keys.maximized).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void saveWindowPlace(const QWidget& window, const WindowPlaceKeys& keys)
{
    QSettings settings;
    settings.setValue(keys.geometry, window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry());
    settings.setValue(keys.maximized, window.isMaximized());
}

}  // namespace kavorn
