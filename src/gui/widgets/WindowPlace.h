#pragma once
// Where a window stands on the screen: the place it was last left, kept in
// the settings under two keys (its place and size, and whether it was
// maximised), and the rule that every window opens whole on a screen.

#include <QRect>
#include <QString>

class QWidget;

namespace kavorn {

struct WindowPlaceKeys {
    QString geometry;
    QString maximized;
};

// Puts the window back where it was left, if that place is still within
// reach on a screen (it is fitted to its screen when shown: keepOnScreen).
void restoreWindowPlace(QWidget& window, const WindowPlaceKeys& keys);
void saveWindowPlace(const QWidget& window, const WindowPlaceKeys& keys);

// `place` moved into `screen`, then shrunk to it where it is larger: a
// window keeps its place and size where the screen holds them.
QRect fittedPlace(const QRect& place, const QRect& screen);

// Moves, then shrinks, the window (its frame, once it has one) into the
// available part of the screen it stands on, or else the screen nearest.
// A maximised or full-screen window is left to the system.
void fitToScreen(QWidget& window);

// Fits the window to its screen each time it is shown, before it appears:
// the screen it opens on may be smaller than the one it was designed or
// last left on.
void keepOnScreen(QWidget& window);

}  // namespace kavorn
