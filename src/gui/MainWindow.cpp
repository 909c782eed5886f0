#include "gui/MainWindow.h"

#include "gui/Clock.h"
#include "core/protocol/Commands.h"
#include "gui/Look.h"
#include "gui/pages/Pages.h"
#include "gui/pages/ConversionPanel.h"
#include "gui/pages/ConfigurationView.h"
#include "gui/pages/LiveAcquisition.h"
#include "gui/pages/MemoryTransfer.h"
#include "gui/pages/WindowEditor.h"
#include "gui/pages/Connection.h"
#include "core/session/ReplyDispatch.h"
#include "core/link/SerialLink.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/ColorProgress.h"
#include "gui/widgets/Resources.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <qcustomplot.h>

namespace kavorn {

namespace {
// The makers' credit in the title bar.
const char* const kCredit = "Équipe KAVORN";
}  // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(nullptr, parent) {}

MainWindow::MainWindow(std::shared_ptr<PortFactory> ports, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_link(ports ? std::make_unique<SerialLink>(std::move(ports)) : std::make_unique<SerialLink>())
{
    initResources();
    setObjectName(QStringLiteral("Form_Base"));
    setWindowTitle(QStringLiteral("Photomètre KAVORN") + QString(10, QLatin1Char(' ')) +
                   QString::fromUtf8(kCredit) + QString(3, QLatin1Char(' ')) + QStringLiteral("Jan 2015"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/kavorn.png")));
    move(363, 203);
    setFixedSize(420, 520);

    // The line to the instrument: 460800 baud, 8 data bits, no parity, one
    // stop bit, no flow control; greeting and replies framed by "#" and "%".
    m_link->setObjectName(QStringLiteral("SerialLink"));
    m_link->setBaudRate(460800);
    m_link->setDataBits(8);
    m_link->setParity(Parity::pNone);
    m_link->setStopBits(StopBits::sbOne);
    m_link->setFlowControl(FlowControl::fcNone);
    m_link->setFraming(TextReplyFraming());
    m_link->OnPacket = [this](SerialLink*) { SerialLinkPacket(); };
    showError = [this](const QString& message) {
        QMessageBox::warning(this, QStringLiteral("Photomètre KAVORN"), message);
    };
    connect(m_link.get(), &SerialLink::errorReported, this,
            [this](const QString& message) { showError(message); });

    buildLayout();
    m_clock = new Clock(*this);
    wireParts();
    FormCreate();

    m_visu = std::make_unique<ViewerWindow>(this);
    m_visu->hide();
}

void MainWindow::wireParts()
{
    m_windowEditor = new WindowEditor(*this, m_state, *m_link, this);
    m_configuration = new ConfigurationView(*this, m_state, *m_windowEditor, this);
    m_acquisition = new LiveAcquisition(*this, m_state, *m_link);
    m_transfer = new MemoryTransfer(*this, m_state, *m_link,
                                    [this] { m_windowEditor->SpeedButton_LireConfigurationClick(); }, this);
    m_conversion = new ConversionPanel(this, [this](const QString& path) { m_visu->ConvertedFileName = path; });
    connect(control<QPushButton>("Button_Visualiser"), &QPushButton::clicked, this, [this] {
        m_visu->showAndLoad();
    });

    Connection::Hooks hooks;
    hooks.writeConfigurationReport = [this] { return m_configuration->WriteConfigurationReport(); };
    hooks.resetDisplay = [this] { ResetDisplay(); };
    hooks.closeLiveLog = [this] { return m_acquisition->closeLiveLog(); };
    hooks.showError = [this](const QString& message) { showError(message); };
    m_connection = new Connection(*this, m_state, *m_link, std::move(hooks));

    m_replyHandlers.greeting = [this](const QByteArray& p) { m_connection->GreetingStep(p); };
    m_replyHandlers.beforeConfiguration = [this] {
        control<QWidget>("SpeedButton_EcrireConfiguration")->setVisible(true);
        control<QWidget>("SpeedButton_LireConfiguration")->setVisible(true);
    };
    m_replyHandlers.configuration = [this](const QByteArray& p) { m_configuration->HandleConfigurationReply(p); };
    m_replyHandlers.acquisition = [this](const QByteArray& p) { m_acquisition->HandleAcquisitionPacket(p); };
    m_replyHandlers.dump = [this](const QByteArray& p) { m_transfer->StoreDumpPacket(p); };
}

MainWindow::~MainWindow() = default;

QTimer* MainWindow::addTimer(const char* name, int interval, bool singleShot)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

void MainWindow::buildLayout()
{
    auto* panel = new ConnectionPanel(this);
    panel->setGeometry(0, 0, 420, 56);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl_Parametres"));
    pages->setGeometry(0, 56, 420, 464);
    pages->setFont(look::arial(13, true));
    look::setTextColor(pages, look::clBlack);
    pages->addTab(new AboutPage(pages), QStringLiteral("A propos..."));
    pages->addTab(new AcquisitionPage(pages), QStringLiteral("Acquisition"));
    pages->addTab(new MemoryPage(pages), QStringLiteral("Mémoire"));
    pages->addTab(new WindowingPage(pages), QStringLiteral("Fenêtrage"));

    addTimer("Timer_Connexion", 500, false);
    addTimer("Timer_Horloge", 1000, false)->start();
    addTimer("Timer_Commentaire", 500, false);
    addTimer("Timer_Memoire", 3000, true);
    addTimer("Timer_FinTransfert", 2000, false);
    addTimer("Timer_Conversion", 1000, true);
}

void MainWindow::FormCreate()
{
    control<QCheckBox>("CheckBox_AcquisitionDans1Fichier")->setChecked(false);
    m_clock->showNow();
    // Qt widgets paint double-buffered already.
    m_state.TransferStage = TransferWritten;
    control<QTabWidget>("PageControl_Parametres")->setCurrentIndex(0);
    m_state.LiveLogOpen = false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void MainWindow::FormClose()
{
    if (m_link->Active()) {
        m_link->SendText(cmd::Quit);
        m_link->ClosePort();
    }
    if (m_state.LiveLogOpen) {
        const QString error = m_acquisition->closeLiveLog();
        if (!error.isEmpty())
            showError(error);
    }
    if (m_visu)
        m_visu->close();
}

void MainWindow::ResetDisplay()
{
    // Unticking the radio buttons needs the group's exclusivity off for a moment.
    auto* continuous = control<QRadioButton>("RadioButton_AcquisitionEnContinu");
    auto* commanded = control<QRadioButton>("RadioButton_AcquisitionCommandee");
    continuous->setAutoExclusive(false);
    commanded->setAutoExclusive(false);
    continuous->setChecked(false);
    commanded->setChecked(false);
    continuous->setAutoExclusive(true);
    commanded->setAutoExclusive(true);
    control<QWidget>("BoutonRouge")->setVisible(false);

    m_acquisition->clearChart();

    control<ColorProgress>("ColorProgress_OccupationMemoire")->setProgress(0);
    control<QLabel>("Label_ResteEnregistrementMemoire")
        ->setText(QStringLiteral("Evaluation du temps d'enregistrement restant"));
    control<QLabel>("Label_NombreEnregistrementsMemoire")->setText(QStringLiteral("000"));
    control<QLabel>("Label_JourDesMesures")->setText(QStringLiteral("12/07/2010"));

    control<QSlider>("TrackBar_DebutMesures")->setValue(0);
    control<QLineEdit>("Edit_DebutMesures")->setText(QStringLiteral("09:00:00"));
    control<QSlider>("TrackBar_DureeMesures")->setValue(0);
    control<QLineEdit>("Edit_DureeMesures")->setText(QStringLiteral("03:00:00"));
    control<QLabel>("Label_FinMesures")->setText(QStringLiteral("(Fin 00:00:00 TU)"));
}

void MainWindow::SerialLinkPacket()
{
    DispatchReply(m_state.SessionMode, m_link->CurrentPacket(), m_replyHandlers);
}

}  // namespace kavorn
