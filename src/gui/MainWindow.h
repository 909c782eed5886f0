#pragma once
// Form_Base, the main window: the connection panel above four pages. It owns
// the instrument session, the prompts and the viewer window, passes the
// session's configuration replies to the pages that show them, and runs the
// disconnection (report file, idle texts, live log).

#include "core/base/Result.h"

#include <QWidget>

#include <memory>

class QTabWidget;

namespace kavorn {

class AboutPage;
class AcquisitionPage;
class ConnectionPanel;
class InstrumentSession;
class MemoryPage;
class PortFactory;
class Prompts;
class ViewerWindow;
class WindowingPage;
struct ConfigurationReply;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Talks to the instrument through the system's serial ports, or through
    // `ports` (tests pass an in-memory line); asks the user through Qt's
    // dialogs, or through `prompts` (kept by the caller, tests pass their own).
    explicit MainWindow(std::shared_ptr<PortFactory> ports = nullptr, Prompts* prompts = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    InstrumentSession& session() { return *m_session; }
    AboutPage& aboutPage() { return *m_about; }
    ConnectionPanel& connectionPanel() { return *m_panel; }
    AcquisitionPage& acquisitionPage() { return *m_acquisition; }
    MemoryPage& memoryPage() { return *m_memory; }
    WindowingPage& windowingPage() { return *m_windowing; }
    // The page on view, one of the four above, and the way to put one there.
    QWidget& shownPage() const;
    void showPage(QWidget& page);
    // The viewer window, made hidden right after this one.
    ViewerWindow& viewer() { return *m_viewer; }

    // Says goodbye to the instrument, writes the configuration report and puts
    // the window back to its idle texts.
    void disconnectInstrument();
    // The user's "Déconnexion": received data not yet in a file are settled
    // first; false when the user cancels.
    bool requestDisconnection();
    // Puts the pages back to their idle texts after a disconnection.
    void resetDisplay();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void wirePages();
    void showConfiguration(const ConfigurationReply& reply);
    // The session is closed: report file, idle texts, live log closed.
    void showDisconnection();
    Result<> writeConfigurationReport();

    std::unique_ptr<Prompts> m_ownPrompts;
    Prompts* m_prompts;
    InstrumentSession* m_session;
    ConnectionPanel* m_panel = nullptr;
    QTabWidget* m_pages = nullptr;
    AboutPage* m_about = nullptr;
    AcquisitionPage* m_acquisition = nullptr;
    MemoryPage* m_memory = nullptr;
    WindowingPage* m_windowing = nullptr;
    std::unique_ptr<ViewerWindow> m_viewer;
};

}  // namespace kavorn
