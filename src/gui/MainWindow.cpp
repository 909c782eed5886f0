/*
 * Assembles the main window and routes signals between the instrument session, the connection
 * panel, the pages and the viewer. A configuration reply travels from the session to the memory
 * and windowing pages and then to the panel. A disconnection, whether asked for or caused by a
 * lost port, ends in showDisconnection, which has to read the texts on the pages before they are
 * reset. Closing the window takes a path of its own, which first lets the user cancel.
 */
#include "gui/MainWindow.h"

#include "core/files/ConfigurationReport.h"
#include "core/session/InstrumentSession.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/ViewerComparison.h"
#include "gui/guide/GuideSections.h"
#include "gui/pages/AboutPage.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ConnectionPanel.h"
#include "gui/pages/ConversionGroup.h"
#include "gui/pages/MemoryPage.h"
#include "gui/pages/TransferGroup.h"
#include "gui/pages/WindowingPage.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/Resources.h"
#include "gui/widgets/WindowPlace.h"

#include <QCloseEvent>
#include <QTabWidget>

namespace kavorn {

namespace {

// Stands alone as the title of warning boxes; the title bar adds the credit to it.
const QString WindowTitle = QStringLiteral("Photomètre KAVORN");
// The makers' credit in the title bar.
const char* const Credit = "Équipe KAVORN";

}  // namespace

// m_ownPrompts must stay declared before m_prompts, which reads it during initialisation. It is
// filled only when the caller passes no prompts, so m_prompts is never null.
MainWindow::MainWindow(std::shared_ptr<PortFactory> ports, Prompts* prompts, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_ownPrompts(prompts ? nullptr : std::make_unique<DialogPrompts>(this)),
      m_prompts(prompts ? prompts : m_ownPrompts.get()),
      m_session(new InstrumentSession(std::move(ports), this))
{
    initResources();
    setObjectName(names::MainForm);
    setWindowTitle(WindowTitle + QString(10, QLatin1Char(' ')) + QString::fromUtf8(Credit)
                   + QString(3, QLatin1Char(' ')) + QStringLiteral("Jan 2015"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/kavorn.png")));
    move(363, 203);
    setFixedSize(420, 520);
    keepOnScreen(*this);

    // Must precede wirePages, which connects the panel and pages created here.
    buildLayout();
    wirePages();

    // The lambdas in wirePages look up m_viewer only when a signal arrives, so the viewer can be
    // made after them.
    m_viewer = std::make_unique<ViewerWindow>(*m_prompts, this);
    m_viewer->hide();
    offerComparison(*m_viewer, *m_prompts);
}

// Defined here because the unique_ptr members need the complete types that the header only
// declares. The viewer, declared last, is destroyed before the prompts it refers to.
MainWindow::~MainWindow() = default;

// The panel takes the top 56 pixels and the tabs the other 464, which fills the fixed height of
// 520.
void MainWindow::buildLayout()
{
    m_panel = new ConnectionPanel(*m_session, this);
    m_panel->setGeometry(0, 0, 420, 56);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(names::PageTabs);
    m_pages->setGeometry(0, 56, 420, 464);
    m_pages->setFont(look::arial(13, true));
    look::setTextColor(m_pages, look::clBlack);
    m_about = new AboutPage(m_pages);
    m_acquisition = new AcquisitionPage(*m_session, *m_prompts, m_pages);
    m_memory = new MemoryPage(*m_session, *m_prompts, m_pages);
    m_windowing = new WindowingPage(*m_session, *m_prompts, m_pages);
    m_pages->addTab(m_about, QStringLiteral("A propos..."));
    m_pages->addTab(m_acquisition, QStringLiteral("Acquisition"));
    m_pages->addTab(m_memory, QStringLiteral("Mémoire"));
    m_pages->addTab(m_windowing, QStringLiteral("Fenêtrage"));
    // F1 on the tabs, or with the focus nowhere, is about the page on view.
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this] { guide::setSection(*this, guide::sectionOf(shownPage())); });
    m_pages->setCurrentIndex(0);
    // Needed once by hand: the first tab was already current before the connection above was made,
    // so currentChanged has not fired for it.
    guide::setSection(*this, guide::sectionOf(shownPage()));
}

// Relies on buildLayout having added the tabs; without one, currentWidget() would be null.
QWidget& MainWindow::shownPage() const
{
    return *m_pages->currentWidget();
}

// `page` must be one of the tabs. A real change emits currentChanged, so the guide section
// follows.
void MainWindow::showPage(QWidget& page)
{
    m_pages->setCurrentWidget(&page);
}

void MainWindow::wirePages()
{
    connect(m_panel, &ConnectionPanel::disconnectRequested, this, &MainWindow::requestDisconnection);
    connect(m_panel, &ConnectionPanel::readRequested, m_session, &InstrumentSession::readConfiguration);
    connect(m_panel, &ConnectionPanel::writeRequested, m_windowing, &WindowingPage::writeConfiguration);

    connect(m_windowing, &WindowingPage::windowChanged, m_panel, &ConnectionPanel::windowChanged);
    connect(m_windowing, &WindowingPage::windowWritten, m_panel, &ConnectionPanel::windowWritten);
    connect(m_windowing, &WindowingPage::durationChecked, m_panel, &ConnectionPanel::durationChecked);
    connect(m_windowing, &WindowingPage::writeRefused, m_panel, &ConnectionPanel::showCommentWarning);

    connect(m_session, &InstrumentSession::configurationReceived, this, &MainWindow::showConfiguration);
    // A vanished port ends the connection as a click would, without the goodbye.
    connect(m_session, &InstrumentSession::portLost, this, &MainWindow::showDisconnection);
    connect(m_session, &InstrumentSession::errorReported, this,
            [this](const QString& message) { m_prompts->warn(WindowTitle, message); });

    // A finished conversion only hands over the file path; the viewer opens on the separate
    // request below.
    connect(&m_memory->conversion(), &ConversionGroup::csvWritten, this,
            [this](const QString& path) { m_viewer->setConvertedFileName(path); });
    connect(&m_memory->conversion(), &ConversionGroup::viewRequested, this, [this] { m_viewer->showAndLoad(); });
}

void MainWindow::showConfiguration(const ConfigurationReply& reply)
{
    m_memory->showConfiguration(reply);
    m_windowing->showConfiguration(reply);
    // Last: showing the window on the page marks it as edited.
    m_panel->showConfiguration();
}

// Apart from the instrument number, the values come from the pages, so this has to run before
// resetDisplay. The number also goes into the file name.
Result<> MainWindow::writeConfigurationReport()
{
    // The report records what the window shows at the disconnection.
    ConfigurationReportTexts texts;
    texts.instrumentNumber = m_session->instrumentNumber();
    texts.remaining = m_memory->remainingText();
    texts.recordCount = m_memory->recordCountText();
    const MeasurementWindowTexts window = m_windowing->windowTexts();
    texts.day = window.day;
    texts.start = window.start;
    texts.duration = window.duration;
    texts.end = m_windowing->endText();
    return writeReportFile(configurationReportFileName(texts.instrumentNumber), configurationReportContent(texts));
}

// Cancelling returns before the session is touched, so the connection stays as it was.
bool MainWindow::requestDisconnection()
{
    if (!m_memory->transfer().settleUnsavedData(QStringLiteral("vous déconnecter")))
        return false;
    disconnectInstrument();
    return true;
}

void MainWindow::disconnectInstrument()
{
    m_session->disconnectInstrument();
    showDisconnection();
}

// Failures are collected instead of stopping the sequence: if the report cannot be written, the
// pages are still reset and the live log is still closed.
void MainWindow::showDisconnection()
{
    m_panel->showDisconnected();

    QStringList errors;
    if (const Result<> written = writeConfigurationReport(); !written)
        errors.append(written.reason());
    resetDisplay();
    if (m_session->isLiveLogOpen()) {
        if (const Result<> closed = m_acquisition->closeLiveLog(); !closed)
            errors.append(closed.reason());
    }
    // One box for both steps, with one reason per line.
    if (!errors.isEmpty())
        m_prompts->warn(WindowTitle, errors.join(QLatin1Char('\n')));
}

// Leaves out the panel, which showDisconnection updates itself.
void MainWindow::resetDisplay()
{
    m_acquisition->resetDisplay();
    m_memory->resetDisplay();
    m_windowing->resetDisplay();
}

// Both questions that can cancel come first, so an ignored event leaves the port and the live log
// open.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_memory->transfer().settleUnsavedData(QStringLiteral("fermer la fenêtre"))) {
        event->ignore();
        return;
    }
    // Notes the viewer could not write are offered again, even with the viewer hidden.
    if (m_viewer && !m_viewer->settleNotes()) {
        event->ignore();
        return;
    }
    // Calls the session directly, so closing the window neither writes the configuration report
    // nor resets the pages.
    if (m_session->isPortOpen())
        m_session->disconnectInstrument();
    if (m_session->isLiveLogOpen()) {
        if (const Result<> closed = m_acquisition->closeLiveLog(); !closed)
            m_prompts->warn(WindowTitle, closed.reason());
    }
    if (m_viewer)
        m_viewer->close();
    event->accept();
}

}  // namespace kavorn
