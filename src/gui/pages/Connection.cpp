/*
 * Finds the instrument by trying serial ports in turn, and undoes the connection on a second
 * click. Connecting first keeps the ports that can be opened; each timer tick then closes the
 * previous candidate, opens the next and greets it. A packet starting with '#' reaches
 * GreetingStep, which stops the timer, and the stopped timer is how the probing knows that it
 * succeeded. Disconnecting closes the link, restores the controls and runs the hooks, gathering
 * their errors into one message.
 */
#include "gui/pages/Connection.h"

#include "core/protocol/Commands.h"
#include "gui/Look.h"
#include "gui/RequiredControl.h"
#include "core/link/PortList.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/ColorProgress.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace kavorn {

const QString Connection::NoInstrumentText = QStringLiteral("Aucun photomètre trouvé");

namespace {
// BitBtn_ConnexionClick compares the button's text with kConnect, so the form must start with
// exactly this caption, or the first click disconnects.
const QString kConnect = QStringLiteral("Connexion");
const QString kDisconnect = QStringLiteral("Déconnexion");
// Put back at disconnection, because ConfigurationView moves the label up to 4.
constexpr int kCommentTop = 36;
}  // namespace

// The form is the QObject parent and deletes this object; state and link are held by reference and
// must outlive it.
Connection::Connection(QWidget& form, SharedState& state, SerialLink& link, Hooks hooks)
    : QObject(&form),
      serialPortNames(&SerialPortNames),
      m_form(form),
      m_state(state),
      m_link(link),
      m_hooks(std::move(hooks)),
      m_button(RequiredControl<QPushButton>(form, "BitBtn_Connexion")),
      m_progress(RequiredControl<ColorProgress>(form, "ColorProgress_Connexion")),
      m_comment(RequiredControl<QLabel>(form, "Label_Commentaire")),
      m_portList(RequiredControl<QComboBox>(form, "ComboBox_PortCom")),
      m_readButton(RequiredControl<QToolButton>(form, "SpeedButton_LireConfiguration")),
      m_writeButton(RequiredControl<QToolButton>(form, "SpeedButton_EcrireConfiguration")),
      m_timer(RequiredControl<QTimer>(form, "Timer_Connexion")),
      m_commentTimer(RequiredControl<QTimer>(form, "Timer_Commentaire"))
{
    connect(m_button, &QPushButton::clicked, this, &Connection::BitBtn_ConnexionClick);
    connect(m_timer, &QTimer::timeout, this, &Connection::Timer_ConnexionTimer);
}

void Connection::BitBtn_ConnexionClick()
{
    if (m_button->text() == kConnect)
        connectStart();
    else
        disconnect();
}

void Connection::connectStart()
{
    m_button->setText(kDisconnect);
    m_progress->setProgress(0);
    m_progress->setVisible(true);
    look::setTextColor(m_comment, look::clPurple);
    m_comment->setText(QStringLiteral("En cours..."));
    m_comment->setVisible(true);
    BuildPortCandidates();
    // Set after BuildPortCandidates, which resets it to 0. At 1, the first tick has no earlier
    // candidate to close.
    m_probeIndex = 1;
    m_probePasses = 0;
    m_link.setFraming(TextReplyFraming());
    m_state.SessionMode = ModeConnecting;
    m_timer->start();
}

// Inside this class the name hides QObject::disconnect, so an unqualified call lands here.
void Connection::disconnect()
{
    if (m_link.Active()) {
        try {
            m_link.SendText(cmd::Quit);
            m_link.ClosePort();
        } catch (const std::exception&) {
            // The port is going away anyway; nothing more to tell the instrument.
        }
    }
    // Also ends a search still in progress; otherwise the next tick would open another port.
    m_timer->stop();
    m_progress->setProgress(0);
    m_progress->setVisible(false);
    m_comment->setVisible(false);
    m_button->setText(kConnect);
    m_readButton->setVisible(false);
    m_writeButton->setVisible(false);
    m_comment->setText(QString());
    m_comment->move(m_comment->x(), kCommentTop);

    QStringList errors;
    // Comes before resetDisplay because the configuration report is read from the texts on screen.
    if (m_hooks.writeConfigurationReport) {
        const QString error = m_hooks.writeConfigurationReport();
        if (!error.isEmpty())
            errors.append(error);
    }
    if (m_hooks.resetDisplay)
        m_hooks.resetDisplay();
    if (m_state.LiveLogOpen && m_hooks.closeLiveLog) {
        const QString error = m_hooks.closeLiveLog();
        if (!error.isEmpty())
            errors.append(error);
    }
    if (!errors.isEmpty() && m_hooks.showError)
        m_hooks.showError(errors.join(QLatin1Char('\n')));
}

// Opens and closes each port on the shared link, so it must not run while an instrument is
// connected. The combo box gets all the names, the candidates only those that opened.
void Connection::BuildPortCandidates()
{
    const QStringList names = ListSerialPorts(serialPortNames());
    m_portList->clear();
    m_portList->addItems(names);
    m_candidates.clear();
    // After a rebuild in Timer_ConnexionTimer, the increment that ends the tick turns this 0 into
    // 1.
    m_probeIndex = 0;
    for (const QString& name : names) {
        // Full names: cutting them would open another port (COM1000 as COM100).
        if (name.isEmpty())
            continue;
        try {
            m_link.setDevice(name);
            m_link.OpenPort();
            m_link.ClosePort();
            m_candidates.append(name);
        } catch (const std::exception&) {
            // Held by another program or gone: not a candidate this pass.
        }
    }
    m_progress->setMaxValue(int(m_candidates.size()));
    m_progress->setProgress(0);
}

// With two candidates, tick 1 opens the first, tick 2 closes it and opens the second, and tick 3
// closes that one, finds index 3 past the end and rebuilds the list. A pass thus takes one tick
// more than there are candidates, and the twentieth finished pass gives up.
void Connection::Timer_ConnexionTimer()
{
    if (m_probeIndex > 1) {
        try {
            m_link.ClosePort();
        } catch (const std::exception&) {
        }
        // Closing hands over packets already received: if the greeting was
        // among them (it stops the probing), this candidate is the instrument.
        // Open it again and ask for the configuration, whose first request
        // went to a closing port.
        if (!m_timer->isActive()) {
            // The device set by the previous tick still stands, so this is the same port.
            try {
                m_link.OpenPort();
                m_link.SendText(cmd::ConfigurationRequest);
            } catch (const std::exception& e) {
                // Shown, unlike a failed probe: the timer is stopped, so no later tick would try
                // again.
                if (m_hooks.showError)
                    m_hooks.showError(QString::fromUtf8(e.what()));
            }
            return;
        }
    }
    m_progress->setProgress(m_probeIndex);
    if (m_probeIndex <= m_candidates.size()) {
        try {
            m_link.setDevice(m_candidates.at(m_probeIndex - 1));
            m_link.OpenPort();
            // Without CTS nothing is sent; the port just stays open until the next tick closes it.
            if (m_link.CtsAsserted())
                m_link.SendText(cmd::Greeting);
        } catch (const std::exception&) {
            // This candidate cannot be probed; the next tick tries the next one.
        }
    } else {
        m_timer->stop();
        BuildPortCandidates();
        ++m_probePasses;
        if (m_probePasses < MaxProbePasses)
            m_timer->start();
        else
            giveUp();
    }
    ++m_probeIndex;
}

// A running comment timer would overwrite the message at its next tick. Searching again takes two
// clicks, one to disconnect and one to connect.
void Connection::giveUp()
{
    // Stay in the given-up state (button still reads "Déconnexion"), but say
    // plainly that nothing answered; the comment line keeps it until the next click.
    m_commentTimer->stop();
    m_progress->setVisible(false);
    look::setTextColor(m_comment, look::clRed);
    m_comment->setText(NoInstrumentText);
    m_comment->setVisible(true);
}

// Any other packet is ignored and the probing goes on. Stopping the timer keeps the port that
// answered from being closed by the next tick.
void Connection::GreetingStep(const QByteArray& packet)
{
    if (packet.isEmpty() || packet.at(0) != '#')
        return;
    m_timer->stop();
    m_progress->setVisible(false);
    // Changed before the request goes out, so that the reply already finds the new mode.
    m_state.SessionMode = ModeConfiguration;
    try {
        m_link.SendText(cmd::ConfigurationRequest);
    } catch (const std::exception&) {
    }
}

}  // namespace kavorn
