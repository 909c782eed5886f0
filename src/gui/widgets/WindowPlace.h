#pragma once
// Where a window was last left, kept in the settings under two keys: its
// place and size, and whether it was maximised.

#include <QString>

class QWidget;

namespace kavorn {

struct WindowPlaceKeys {
    QString geometry;
    QString maximized;
};

// Puts the window back where it was left, if that place is still within
// reach on a screen.
void restoreWindowPlace(QWidget& window, const WindowPlaceKeys& keys);
void saveWindowPlace(const QWidget& window, const WindowPlaceKeys& keys);

}  // namespace kavorn
