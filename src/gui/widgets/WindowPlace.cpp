#include "gui/widgets/WindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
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

// The screen that holds the centre of `place`, else the one that holds
// most of it, else the primary screen.
QScreen* screenOf(const QRect& place)
{
    if (QScreen* holding = QGuiApplication::screenAt(place.center()))
        return holding;
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(place);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// Fits a window each time it is shown.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            fitToScreen(*static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

QRect fittedPlace(const QRect& place, const QRect& screen)
{
    const QSize size = place.size().boundedTo(screen.size());
    const int left = std::clamp(place.left(), screen.left(), screen.left() + screen.width() - size.width());
    const int top = std::clamp(place.top(), screen.top(), screen.top() + screen.height() - size.height());
    return QRect(QPoint(left, top), size);
}

void fitToScreen(QWidget& window)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The frame (title bar, borders) must be on the screen too; a window not
    // shown yet has none. Only what must change is changed: a window the
    // system is to place keeps no position of ours.
    const QRect frame = window.frameGeometry();
    const QScreen* screen = screenOf(frame);
    if (screen == nullptr)
        return;
    const QRect fitted = fittedPlace(frame, screen->availableGeometry());
    if (fitted.size() != frame.size())
        window.resize(fitted.size() - (frame.size() - window.size()));
    if (fitted.topLeft() != frame.topLeft())
        window.move(fitted.topLeft());
}

void keepOnScreen(QWidget& window)
{
    new ScreenKeeper(window);
}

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
