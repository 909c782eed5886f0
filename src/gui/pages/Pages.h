#pragma once
// The connection panel and the four pages of the main window. Each builds its
// controls at their fixed places; what the controls do belongs to the parts
// of the application that find them by object name.

#include <QFrame>
#include <QWidget>

namespace kavorn {

// Top band: connection button, read/write configuration, comment line, clock.
class ConnectionPanel : public QFrame {
    Q_OBJECT
public:
    explicit ConnectionPanel(QWidget* parent);
};

// "A propos...": the picture of the instrument and the version.
class AboutPage : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent);
};

// "Acquisition": live readings, red button, chart.
class AcquisitionPage : public QWidget {
    Q_OBJECT
public:
    explicit AcquisitionPage(QWidget* parent);
};

// "Mémoire": memory gauge, transfer, conversion, erase.
class MemoryPage : public QWidget {
    Q_OBJECT
public:
    explicit MemoryPage(QWidget* parent);
};

// "Fenêtrage": day, start and duration of the measurement window.
class WindowingPage : public QWidget {
    Q_OBJECT
public:
    explicit WindowingPage(QWidget* parent);
};

}  // namespace kavorn
