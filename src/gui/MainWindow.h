#pragma once
// MainWindow: the main window. It lays out the connection panel and the four
// pages, owns the shared state, the serial link and the timers, and wires the
// parts of the application (connection, configuration, acquisition, memory
// transfer, conversion) to their controls and to the instrument's packets.

#include "gui/RequiredControl.h"
#include "gui/SharedState.h"
#include "core/session/ReplyDispatch.h"

#include <QWidget>

#include <functional>

#include <memory>

class QTabWidget;
class QTimer;

namespace kavorn {

class PortFactory;
class SerialLink;
class Clock;
class Connection;
class WindowEditor;
class ConfigurationView;
class LiveAcquisition;
class MemoryTransfer;
class ConversionPanel;
class ViewerWindow;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Talks to the instrument through the system's serial ports.
    explicit MainWindow(QWidget* parent = nullptr);
    // Talks through the given ports (tests pass an in-memory port).
    explicit MainWindow(std::shared_ptr<PortFactory> ports, QWidget* parent = nullptr);
    ~MainWindow() override;

    SharedState& state() { return m_state; }
    SerialLink& link() { return *m_link; }

    // The parts of the window, each owning the behaviour of its controls.
    Connection& connection() { return *m_connection; }
    WindowEditor& windowEditor() { return *m_windowEditor; }
    ConfigurationView& configuration() { return *m_configuration; }
    LiveAcquisition& acquisition() { return *m_acquisition; }
    MemoryTransfer& transfer() { return *m_transfer; }
    ConversionPanel& conversion() { return *m_conversion; }
    // The viewer window, made hidden right after this one.
    ViewerWindow& Form_Visu() { return *m_visu; }

    // Messages the user must act on; tests replace it so nothing blocks.
    std::function<void(const QString&)> showError;

    // Puts the window back to its idle texts after a disconnection.
    void ResetDisplay();
    // Routes the packet being handed over by the serial link.
    void SerialLinkPacket();

    // Finds a control by its object name; the control must exist.
    template <typename T>
    T* control(const char* name) const
    {
        return RequiredControl<T>(*this, name);
    }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    QTimer* addTimer(const char* name, int interval, bool singleShot);
    void FormCreate();
    void FormClose();
    void wireParts();

    SharedState m_state;
    std::unique_ptr<SerialLink> m_link;
    Clock* m_clock = nullptr;
    Connection* m_connection = nullptr;
    WindowEditor* m_windowEditor = nullptr;
    ConfigurationView* m_configuration = nullptr;
    LiveAcquisition* m_acquisition = nullptr;
    MemoryTransfer* m_transfer = nullptr;
    ConversionPanel* m_conversion = nullptr;
    std::unique_ptr<ViewerWindow> m_visu;
    // Where each kind of packet goes; built once, used for every packet.
    ReplyHandlers m_replyHandlers;
};

}  // namespace kavorn
