/*
 * Turns the signals of an InstrumentSession into what the top band shows, and the user's clicks
 * into a search or into signals for the owner. While a search runs, the session drives the
 * progress bar and the comment line directly; once a configuration is on screen, showConfiguration
 * starts a 500 ms timer that repaints the line from m_commentState. Callers only change that state
 * through windowChanged, windowWritten and durationChecked, and the next tick shows it. Warnings
 * take the line over for a while by way of m_warningTicksLeft, and m_replyWarning replaces the
 * instrument's caption until the next configuration or disconnection.
 */
#include "gui/pages/ConnectionPanel.h"

#include "gui/Clock.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/guide/GuideSections.h"
#include "gui/widgets/ColorProgress.h"

#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace kavorn {

using namespace look;

const QString ConnectionPanel::NoInstrumentText = QStringLiteral("Aucun photomètre trouvé");
const QString ConnectionPanel::RejectedPortText = QStringLiteral("Réponse illisible");
const QString ConnectionPanel::BusyPortText = QStringLiteral("Photomètre occupé");

namespace {

const QString kConnect = QStringLiteral("Connexion");
const QString kDisconnect = QStringLiteral("Déconnexion");
// Top of the comment line: below the buttons while disconnected, beside the
// instrument once connected.
constexpr int DisconnectedCommentTop = 36;
// The label is 15 pixels high, so from 4 it ends just above the speed buttons, which start at 20.
// At 36 it would run across them, but it sits right under the progress bar, which covers 20 to 35.
// Moving any of these controls means checking both positions.
constexpr int ConnectedCommentTop = 4;

// The button starts hidden, as there is nothing to read or write before an instrument answers;
// showConfigurationButtons reveals it. The parent owns it.
QToolButton* speedButton(QWidget* parent, const char* name, const QRect& geometry, const QString& icon,
                         const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setAutoRaise(true);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(25, 25));
    b->setToolTip(hint);
    b->setVisible(false);
    return b;
}

QColor colourOf(CommentColour colour)
{
    switch (colour) {
        case CommentColour::Red:
            return clRed;
        case CommentColour::Green:
            return clGreen;
        case CommentColour::Purple:
            // Purple leaves the switch to share the final return, which also gives a value outside
            // the enumeration a defined colour.
            break;
    }
    return clPurple;
}

}  // namespace

// The controls have to be built first: the clock takes three of the labels, and the connections
// below use the buttons and the progress bar as sender or receiver. The session is held by
// reference and must outlive the panel's use of it.
ConnectionPanel::ConnectionPanel(InstrumentSession& session, QWidget* parent) : QFrame(parent), m_session(session)
{
    guide::setSection(*this, guide::Connection);
    buildControls();

    m_commentTimer = new QTimer(this);
    m_commentTimer->setObjectName(names::CommentTimer);
    // Not started here: the line has nothing to follow until showConfiguration has run.
    m_commentTimer->setInterval(500);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(names::ClockTimer);
    m_clockTimer->setInterval(1000);
    m_clock = new Clock(m_clockLabel, m_clockMark, m_dateLabel, m_clockTimer, this);
    // Fills the clock at once; otherwise its labels would wait a full second for the first tick.
    m_clock->showNow();
    m_clockTimer->start();

    connect(m_connectButton, &QPushButton::clicked, this, &ConnectionPanel::toggleConnection);
    connect(m_readButton, &QToolButton::clicked, this, &ConnectionPanel::readRequested);
    connect(m_writeButton, &QToolButton::clicked, this, &ConnectionPanel::writeRequested);
    connect(m_commentTimer, &QTimer::timeout, this, &ConnectionPanel::tickComment);

    connect(&m_session, &InstrumentSession::connectionChanged, this, [this](InstrumentSession::Connection state) {
        // Only the start of a search is handled here. The other looks come from the more precise
        // signals below, or from the owner calling showConfiguration and showDisconnected.
        if (state == InstrumentSession::Connection::Searching)
            showSearching();
    });
    connect(&m_session, &InstrumentSession::portsListed, this, &ConnectionPanel::listPorts);
    connect(&m_session, &InstrumentSession::probing, m_progress, &ColorProgress::setProgress);
    // The bar lies over the place of the two speed buttons (x from 132 to 255, against 164 to 227
    // for them), so it has to be gone when they appear.
    connect(&m_session, &InstrumentSession::instrumentFound, m_progress, [this] { m_progress->setVisible(false); });
    connect(&m_session, &InstrumentSession::searchGivenUp, this, &ConnectionPanel::showGivenUp);
    connect(&m_session, &InstrumentSession::candidateRejected, this, &ConnectionPanel::showRejectedPort);
    connect(&m_session, &InstrumentSession::candidateBusy, this, &ConnectionPanel::showBusyPort);
    // Whatever the reply says, the instrument answers: it can be read and written.
    connect(&m_session, &InstrumentSession::configurationReceived, this, &ConnectionPanel::showConfigurationButtons);
    connect(&m_session, &InstrumentSession::configurationRefused, this, [this](const QString& reason) {
        // A refused reply does not go through showConfiguration, so the line is neither moved nor
        // its timer started from here.
        showConfigurationButtons();
        showCommentWarning(QStringLiteral("Réponse non comprise"), reason);
    });
}

void ConnectionPanel::buildControls()
{
    setObjectName(names::ConnectionPanel);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    m_connectButton = controls::button(this, names::ConnectButton, QRect(4, 0, 116, 50), kConnect, arial(12, false));
    m_connectButton->setIcon(QIcon(QStringLiteral(":/pictures/connexion.png")));
    m_connectButton->setIconSize(QSize(38, 38));

    m_progress = new ColorProgress(this);
    m_progress->setObjectName(names::ConnectionProgress);
    m_progress->setGeometry(132, 20, 124, 16);
    m_progress->setShowText(false);
    m_progress->setForeColor(QColor(170, 253, 130));
    m_progress->setProgress(0);
    m_progress->setVisible(false);

    m_readButton =
        speedButton(this, names::ReadConfigurationButton, QRect(164, 20, 28, 28), QStringLiteral(":/pictures/lire.png"),
                    QStringLiteral("Lire la configuration du photomètre"));
    m_writeButton = speedButton(this, names::WriteConfigurationButton, QRect(200, 20, 28, 28),
                                QStringLiteral(":/pictures/ecrire.png"),
                                QStringLiteral("Ecrire la nouvelle configuration dans le photomètre"));

    // Only used as the list of port names found at the last search.
    m_portList = new QComboBox(this);
    m_portList->setObjectName(names::PortList);
    m_portList->setGeometry(192, -1, 60, 21);
    m_portList->setVisible(false);

    m_comment = controls::label(this, names::CommentLabel, QRect(124, DisconnectedCommentTop, 148, 15),
                                QStringLiteral("en cours..."), arial(11, true), clPurple, Qt::AlignCenter);
    m_comment->setVisible(false);

    m_clockLabel = controls::label(this, names::ClockLabel, QRect(276, 4, 125, 35), QString(), arial(29, true), clGray,
                                   Qt::AlignCenter);
    m_clockMark = controls::label(this, names::ClockZoneLabel, QRect(399, 20, 16, 15), QStringLiteral("PC"),
                                  arial(12, true), clNavy);
    m_dateLabel = controls::label(this, names::ClockDateLabel, QRect(256, 36, 157, 15), QString(), arial(11, true),
                                  clNavy, Qt::AlignCenter);
}

// Any state but Disconnected counts as something to stop, a search under way included. The click
// itself leaves the panel's look alone: the caption changes when the session reports Searching, or
// when showDisconnected is called.
void ConnectionPanel::toggleConnection()
{
    if (m_session.connection() == InstrumentSession::Connection::Disconnected) {
        m_session.startSearch();
    } else {
        emit disconnectRequested();
    }
}

void ConnectionPanel::showSearching()
{
    m_connectButton->setText(kDisconnect);
    m_progress->setProgress(0);
    m_progress->setVisible(true);
    // Colour and tooltip are set again because an earlier search may have left the line red with
    // an explanation attached.
    setTextColor(m_comment, clPurple);
    m_comment->setText(QStringLiteral("En cours..."));
    m_comment->setToolTip(QString());
    m_comment->setVisible(true);
}

void ConnectionPanel::listPorts(const QStringList& names, int candidateCount)
{
    m_portList->clear();
    m_portList->addItems(names);
    // The bar's full length is the number of candidates, not the number of names listed. With 4
    // candidates a progress of 2 fills half of it, so this has to be set before the first probing
    // value arrives.
    m_progress->setMaxValue(candidateCount);
    m_progress->setProgress(0);
}

void ConnectionPanel::showGivenUp()
{
    // The button still reads "Déconnexion", but the line says plainly that
    // nothing answered and keeps it until the next click.
    m_commentTimer->stop();
    m_progress->setVisible(false);
    setTextColor(m_comment, clRed);
    m_comment->setVisible(true);
    // Something that answered, or sent a dump, is said as such: the cable
    // is not in question then.
    const QString busy = m_session.busyPort();
    const QString unreadable = m_session.unreadablePort();
    // A busy port wins over an unreadable one: if the session holds both, only the busy port is
    // named.
    if (!busy.isEmpty()) {
        m_comment->setText(BusyPortText);
        m_comment->setToolTip(QStringLiteral("Le port « %1 » envoie toujours les données d'un transfert de la "
                                             "mémoire, depuis plus de %2 min : le photomètre n'a pas répondu. "
                                             "Éteignez-le et rallumez-le, puis reconnectez-le.")
                                  .arg(QDir::toNativeSeparators(busy))
                                  .arg(InstrumentSession::BusyWaitLimitMs / 60000));
    } else if (!unreadable.isEmpty()) {
        m_comment->setText(RejectedPortText);
        // Both texts go through a single arg call, which fills the two places in one pass, so a
        // "%2" inside the port name is not taken for a placeholder.
        m_comment->setToolTip(QStringLiteral("Un appareil répond sur le port « %1 », mais sa réponse de "
                                             "configuration ne se lit pas (%2) : ce n'est pas un photomètre KAVORN, "
                                             "ou il répond mal. Éteignez-le et rallumez-le, puis reconnectez-le.")
                                  .arg(QDir::toNativeSeparators(unreadable), m_session.unreadableReason()));
    } else {
        m_comment->setText(NoInstrumentText);
    }
}

void ConnectionPanel::showRejectedPort(const QString& port, const QString& reason)
{
    // Stays while the search goes on, until an instrument is shown.
    showCommentWarning(RejectedPortText,
                       QStringLiteral("Le port « %1 » a répondu au salut, mais sa réponse de configuration ne se lit "
                                      "pas (%2) : un autre appareil, ou un photomètre qui répond mal. La recherche "
                                      "continue.")
                           .arg(QDir::toNativeSeparators(port), reason));
}

// Same caption as the busy case of showGivenUp; only the tooltip tells a search that is still
// waiting from one that has ended.
void ConnectionPanel::showBusyPort(const QString& port)
{
    showCommentWarning(BusyPortText,
                       QStringLiteral("Le port « %1 » reçoit les données d'un transfert de la mémoire déjà en cours : "
                                      "le photomètre ne répondra qu'à sa fin. La recherche l'attend.")
                           .arg(QDir::toNativeSeparators(port)));
}

void ConnectionPanel::showDisconnected()
{
    m_progress->setProgress(0);
    m_progress->setVisible(false);
    m_comment->setVisible(false);
    m_connectButton->setText(kConnect);
    m_readButton->setVisible(false);
    m_writeButton->setVisible(false);
    m_comment->setText(QString());
    // Undoes the move made by showConfiguration, so that the next search writes its line under the
    // progress bar again.
    m_comment->move(m_comment->x(), DisconnectedCommentTop);
    // Without this, replyWarning() would go on reporting the last instrument's odd reply after it
    // is gone.
    m_replyWarning = {};
}

void ConnectionPanel::showConfigurationButtons()
{
    m_writeButton->setVisible(true);
    m_readButton->setVisible(true);
}

void ConnectionPanel::showConfiguration()
{
    m_comment->move(m_comment->x(), ConnectedCommentTop);
    // Drops what is left of a warning raised during the search, which would otherwise hold back
    // the first ticks.
    m_warningTicksLeft = 0;
    // Cleared before the reply is examined, so a sound reply, or none at all, leaves no caption
    // from the one before.
    m_replyWarning = {};
    if (const std::optional<ConfigurationReply>& reply = m_session.lastConfiguration()) {
        QStringList details;
        if (const QString count = recordCountProblemText(*reply); !count.isEmpty()) {
            m_replyWarning.caption = reply->recordCountProblem == RecordCountProblem::Unreadable
                                         ? QStringLiteral("Mémoire illisible")
                                         : QStringLiteral("Mémoire hors limite");
            details << count;
        }
        if (const QString window = windowNotUnderstoodText(*reply); !window.isEmpty()) {
            // The memory problem keeps the caption when both are found. A reply with too many
            // records and a bad window field shows "Mémoire hors limite", with both explanations
            // in the tooltip, one per line.
            if (m_replyWarning.caption.isEmpty())
                m_replyWarning.caption = QStringLiteral("Fenêtre non comprise");
            details << QStringLiteral("Valeurs de la fenêtre de mesure non comprises : %1.").arg(window);
        }
        m_replyWarning.detail = details.join(QLatin1Char('\n'));
    }
    // Has to follow the filling of m_replyWarning, since showComment puts that caption in place of
    // a purple text.
    showComment({instrumentCaption(m_session.instrumentNumber()), CommentColour::Purple});
    // What is on screen is now the instrument's own window.
    m_commentState.configurationUnchanged = true;
    m_commentState.durationFits = true;
    m_commentState.commentCountdown = 0;
    m_commentTimer->start();
}

void ConnectionPanel::windowChanged()
{
    m_commentState.configurationUnchanged = false;
}

// Only the changed flag is reset; whether the duration fits is a separate matter, left to
// durationChecked.
void ConnectionPanel::windowWritten()
{
    m_commentState.configurationUnchanged = true;
}

void ConnectionPanel::durationChecked(bool fits)
{
    m_commentState.durationFits = fits;
    // Each failed check starts the countdown again from the top, and a check that passes ends it
    // at once.
    m_commentState.commentCountdown = fits ? 0 : CommentCountdownTicks;
}

void ConnectionPanel::tickComment()
{
    // The tick logic runs on under a warning, so the line is right once it ends.
    const CommentText text = commentTick(m_commentState, m_session.instrumentNumber());
    // With WarningTicks at 6, six ticks take the count from 6 to 0 without painting and the
    // seventh restores the line. The warning therefore lasts between 3 and 3.5 seconds, depending
    // on where in the 500 ms period it was raised.
    if (m_warningTicksLeft > 0) {
        --m_warningTicksLeft;
        return;
    }
    showComment(text);
}

// A new warning replaces the one showing and restarts the count. The count only goes down while
// the comment timer runs, so during a first search the text stays. The label is not made visible
// here: on a hidden line the warning is not seen.
void ConnectionPanel::showCommentWarning(const QString& caption, const QString& detail)
{
    setTextColor(m_comment, clRed);
    m_comment->setText(caption);
    m_comment->setToolTip(detail);
    m_warningTicksLeft = WarningTicks;
}

void ConnectionPanel::showComment(const CommentText& text)
{
    // The instrument's number gives way to what is odd in its reply.
    if (text.colour == CommentColour::Purple && !m_replyWarning.caption.isEmpty()) {
        setTextColor(m_comment, clRed);
        m_comment->setText(m_replyWarning.caption);
        m_comment->setToolTip(m_replyWarning.detail);
        return;
    }
    setTextColor(m_comment, colourOf(text.colour));
    m_comment->setText(text.caption);
    // Removes the detail left by a warning, which would not belong to the new caption.
    m_comment->setToolTip(QString());
}

}  // namespace kavorn
