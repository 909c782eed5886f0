#pragma once
// Which of Qt's platforms draws when a program writes pictures without
// showing a window.

namespace kavorn {

// Call before the QApplication exists. On a system whose windows need a
// display server, and none is there (a server reached over ssh, a script run
// by cron), asks Qt for its offscreen platform, which draws in memory. A
// platform the user chose (QT_QPA_PLATFORM) is kept.
void useOffscreenPlatformWithoutDisplay();

}  // namespace kavorn
