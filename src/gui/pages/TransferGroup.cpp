#include "gui/pages/TransferGroup.h"

#include "core/files/TransferFile.h"
#include "core/session/InstrumentSession.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/Prompts.h"
#include "gui/widgets/ColorProgress.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kavorn {

using namespace look;

namespace {

const QString TransferTitle = QStringLiteral("Transfert de la mémoire");
const QString IdleText = QStringLiteral("Aucun transfert en cours");
// The dump was longer than announced: what reached the file may lack the end.
const QString SurplusText = QStringLiteral("Fichier incomplet ?");

}  // namespace

TransferGroup::TransferGroup(InstrumentSession& session, Prompts& prompts, QWidget* parent)
    : QGroupBox(parent), m_session(session), m_prompts(prompts)
{
    buildControls();

    m_endTimer = new QTimer(this);
    m_endTimer->setObjectName(QStringLiteral("Timer_FinTransfert"));
    m_endTimer->setInterval(2000);

    connect(m_fileButton, &QPushButton::clicked, this, &TransferGroup::chooseFile);
    connect(m_startButton, &QPushButton::clicked, this, &TransferGroup::startTransfer);
    connect(m_saveButton, &QPushButton::clicked, this, &TransferGroup::saveElsewhere);
    connect(m_endTimer, &QTimer::timeout, this, &TransferGroup::endTick);
    connect(&m_session, &InstrumentSession::dumpPacketHandled, this, &TransferGroup::packetHandled);
    connect(&m_session, &InstrumentSession::dumpStalled, this, &TransferGroup::showStall);
}

void TransferGroup::buildControls()
{
    const QFont small = arial(11, false);
    const QFont smallBold = arial(11, true);
    QWidget* client = controls::groupClient(this, "GroupBox_TransfertMemoire", QRect(4, 91, 400, 124),
                                            QStringLiteral("Transfert de la mémoire"), smallBold);

    m_fileButton = controls::button(client, "Button_FichierTransfertMemoire", QRect(12, 12, 94, 25),
                                    QStringLiteral("Nom du fichier"), small);
    m_fileLabel = controls::label(client, "Label_NomFichierTransfertMemoire", QRect(124, 17, 268, 14),
                                  QStringLiteral("Aucun nom de fichier"), smallBold, clMaroon,
                                  Qt::AlignRight | Qt::AlignVCenter);
    m_startButton = controls::button(client, "Button_TransfertMemoire", QRect(14, 56, 116, 25),
                                     QStringLiteral("Démarrer le transfert"), small);
    m_startButton->setEnabled(false);
    m_statusLabel = controls::label(client, "Label_Transfert", QRect(144, 61, 139, 14),
                                    QStringLiteral("Aucun transfert en cours"), smallBold, clGreen);
    m_timeLabel = controls::label(client, "Label_TempsEnregistrement", QRect(310, 64, 30, 14),
                                  QStringLiteral("--:--:--"), smallBold, clBlack);
    m_bar = new ColorProgress(client);
    m_bar->setObjectName(QStringLiteral("ColorProgress_Transfert"));
    m_bar->setGeometry(136, 79, 249, 15);
    m_bar->setForeColor(QColor(128, 111, 176));
    m_bar->setMaxValue(72005);
    m_bar->setProgress(0);

    // The save button goes under the start button, the estimate on the free
    // row between the file name and the start button.
    m_saveButton = new QPushButton(QStringLiteral("Enregistrer"), client);
    m_saveButton->setObjectName(QStringLiteral("Button_EnregistrerTransfert"));
    m_saveButton->setGeometry(14, 84, 116, 21);
    m_saveButton->setFont(small);
    m_saveButton->setAutoDefault(false);
    m_saveButton->setToolTip(QStringLiteral("Enregistrer dans un fichier les données reçues de l'instrument"));
    m_saveButton->hide();

    m_estimateLabel = new QLabel(client);
    m_estimateLabel->setObjectName(QStringLiteral("Label_TransfertEstimation"));
    m_estimateLabel->setGeometry(14, 38, 378, 16);
    QFont estimateFont = small;
    estimateFont.setPointSize(8);
    m_estimateLabel->setFont(estimateFont);
    m_estimateLabel->hide();
}

QString TransferGroup::askFileName()
{
    return WithDatExtension(m_prompts.saveFile({QStringLiteral("Enregistrer sous"), m_fileName,
                                                QStringLiteral("Fichiers données (*.dat)"), QString(), false,
                                                QStringLiteral("transfert")}));
}

void TransferGroup::showProgress()
{
    const TransferAccounting& transfer = m_session.transfer();
    m_bar->setProgress(transfer.PacketCount());
    const QString text = TransferProgressText(transfer.Percent(), transfer.EstimatedMsLeft());
    if (text != m_lastEstimate) {
        m_lastEstimate = text;
        m_estimateLabel->setText(text);
    }
}

void TransferGroup::keepForSaving(const QString& labelText, const QString& details)
{
    m_unsaved = true;
    m_statusLabel->setText(labelText);
    m_estimateLabel->setText(details);
    m_estimateLabel->show();
    m_lastEstimate.clear();
    m_saveButton->setEnabled(true);
    m_saveButton->show();
}

bool TransferGroup::saveImageTo(const QString& path)
{
    const TransferAccounting& transfer = m_session.transfer();
    const TransferWriteResult result = WriteTransferFile(path, transfer.Image());
    if (result.ok) {
        m_session.transfer().MarkSaved();
        return true;
    }
    const QString shown = path.isEmpty() ? QStringLiteral("(aucun)") : path;
    keepForSaving(QStringLiteral("Fichier non écrit !"),
                  QStringLiteral("%1 octets reçus sont conservés : enregistrez-les dans un autre fichier.")
                      .arg(GroupedNumber(transfer.ByteCount())));
    m_prompts.warn(TransferTitle,
                   QStringLiteral("Le fichier « %1 » n'a pas été écrit : %2.\n\n"
                                  "Les %3 octets reçus de l'instrument sont conservés. Cliquez sur "
                                  "« Enregistrer » pour les enregistrer dans un autre fichier.")
                       .arg(shown, result.reason, GroupedNumber(transfer.ByteCount())));
    return false;
}

void TransferGroup::packetHandled(StoreOutcome outcome)
{
    if (m_stallShown && (outcome == StoreOutcome::Stored || outcome == StoreOutcome::Completed)) {
        // Packets came back: the transfer goes on as if nothing happened.
        m_stallShown = false;
        m_unsaved = false;
        m_saveButton->hide();
        m_statusLabel->setToolTip(QString());
        m_statusLabel->setText(QStringLiteral("Transfert en cours..."));
    }

    switch (outcome) {
    case StoreOutcome::Stored:
        showProgress();
        return;
    case StoreOutcome::Completed:
        showProgress();
        break;
    case StoreOutcome::Overflow:
        // What fitted is written at the end like a complete dump.
        m_stallShown = false;
        m_unsaved = false;
        m_saveButton->hide();
        m_statusLabel->setText(QStringLiteral("Transfert arrêté !"));
        m_estimateLabel->setText(QStringLiteral("Plus de %1 octets envoyés : la réception est arrêtée.")
                                     .arg(GroupedNumber(m_session.transfer().Capacity())));
        m_lastEstimate.clear();
        break;
    case StoreOutcome::Surplus:
        showSurplus();
        return;
    case StoreOutcome::Ignored:
        return;
    }
    m_endTimer->start();
}

void TransferGroup::chooseFile()
{
    m_session.awaitDump();
    const QString name = askFileName();
    if (name.isEmpty())
        return;
    m_fileName = name;
    m_startButton->setEnabled(true);
    m_fileLabel->setText(name);
}

void TransferGroup::startTransfer()
{
    if (m_unsaved
        && !m_prompts.confirm(TransferTitle,
                              QStringLiteral("Les données reçues n'ont pas été enregistrées.\n"
                                             "Les abandonner et démarrer un nouveau transfert ?"),
                              false))
        return;
    const QString refused = m_session.startDump();
    if (!refused.isEmpty()) {
        m_prompts.warn(TransferTitle, refused);
        return;
    }
    m_endTimer->stop();
    m_unsaved = false;
    m_stallShown = false;
    m_saveButton->hide();
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(QStringLiteral("Transfert en cours..."));
    m_bar->setProgress(0);
    m_bar->show();
    m_bar->setMaxValue(TransferBarMaximum(m_session.recordCount()));
    m_lastEstimate.clear();
    showProgress();
    m_estimateLabel->show();
}

void TransferGroup::endTick()
{
    switch (NextEndTick(m_session.transfer().Stage())) {
    case EndTick::Nothing:
        return;
    case EndTick::WriteFile:
        writeChosenFile();
        return;
    case EndTick::Finish:
        // A dump longer than announced stays said until the next transfer.
        if (m_session.transfer().SurplusPackets() == 0)
            m_statusLabel->setText(IdleText);
        m_startButton->setEnabled(false);
        m_endTimer->stop();
        return;
    }
}

bool TransferGroup::writeChosenFile()
{
    TransferAccounting& transfer = m_session.transfer();
    m_bar->hide();
    m_estimateLabel->hide();
    transfer.MarkWritten();
    // No tick may run while a message box is open.
    m_endTimer->stop();
    if (!saveImageTo(m_fileName)) {
        // The message stays until the user saves or starts again.
        m_startButton->setEnabled(false);
        return false;
    }
    m_endTimer->start();
    if (transfer.Overflowed()) {
        m_statusLabel->setText(QStringLiteral("Transfert incomplet !"));
        const QString text =
            QStringLiteral("L'instrument a envoyé plus de %1 octets : la réception a été arrêtée à cette limite.\n"
                           "Les %2 premiers octets ont été écrits dans « %3 ».")
                .arg(GroupedNumber(transfer.Capacity()), GroupedNumber(transfer.ByteCount()), m_fileName);
        transfer.Release();
        m_prompts.warn(TransferTitle, text);
        return true;
    }
    transfer.Release();
    if (transfer.SurplusPackets() > 0) {
        showSurplus();
        return true;
    }
    m_statusLabel->setText(QStringLiteral("Transfert terminé !"));
    return true;
}

void TransferGroup::saveElsewhere()
{
    if (!m_unsaved)
        return;
    const QString path = askFileName();
    if (!path.isEmpty())
        saveReceivedTo(path);
}

bool TransferGroup::saveReceivedTo(const QString& path)
{
    TransferAccounting& transfer = m_session.transfer();
    m_endTimer->stop();
    if (transfer.Receiving()) {
        // Keep what arrived and stop waiting for the rest.
        m_session.abandonDump();
        m_bar->hide();
    }
    transfer.MarkWritten();
    m_stallShown = false;
    if (!saveImageTo(path))
        return false;
    m_unsaved = false;
    m_saveButton->hide();
    m_estimateLabel->hide();
    m_fileName = path;
    m_fileLabel->setText(path);
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(QStringLiteral("Données enregistrées !"));
    transfer.Release();
    return true;
}

void TransferGroup::discardReceived()
{
    TransferAccounting& transfer = m_session.transfer();
    if (transfer.Receiving())
        m_session.abandonDump();
    m_endTimer->stop();
    transfer.MarkWritten();
    transfer.Release();
    m_unsaved = false;
    m_stallShown = false;
    m_saveButton->hide();
    m_bar->hide();
    m_estimateLabel->hide();
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(IdleText);
}

bool TransferGroup::holdsUnsavedData() const
{
    const TransferAccounting& transfer = m_session.transfer();
    return m_unsaved || (transfer.Stage() != TransferStage::Written && transfer.ByteCount() > 0);
}

bool TransferGroup::settleUnsavedData(const QString& action)
{
    if (!holdsUnsavedData())
        return true;
    const TransferAccounting& transfer = m_session.transfer();
    const QString state = transfer.Receiving()
        ? QStringLiteral("Le transfert de la mémoire est en cours : les %1 octets déjà reçus ne sont dans aucun "
                         "fichier.")
        : QStringLiteral("Les %1 octets reçus du photomètre ne sont pas encore enregistrés dans un fichier.");
    const QString question = state.arg(GroupedNumber(transfer.ByteCount()))
        + QStringLiteral("\nLes enregistrer avant de %1 ?").arg(action);
    switch (m_prompts.askToSave(TransferTitle, question)) {
    case SaveAnswer::Save:
        // Everything arrived and its file is chosen: written there now
        // rather than at the next tick; otherwise the user names a file.
        if (transfer.Stage() == TransferStage::AllReceived && !m_unsaved)
            return writeChosenFile();
        if (const QString path = askFileName(); !path.isEmpty())
            return saveReceivedTo(path);
        return false;
    case SaveAnswer::Discard:
        discardReceived();
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TransferGroup::showSurplus()
{
    const TransferAccounting& transfer = m_session.transfer();
    const QString details = QStringLiteral("Le photomètre a envoyé %1 octets (%2 paquets) de plus qu'annoncé : le "
                                           "fichier est peut-être incomplet.")
                                .arg(GroupedNumber(transfer.SurplusBytes()))
                                .arg(transfer.SurplusPackets());
    m_statusLabel->setToolTip(details);
    if (m_unsaved)
        return;  // the failed write stays on screen, the surplus in the tooltip
    m_estimateLabel->setText(details);
    m_estimateLabel->show();
    m_lastEstimate.clear();
    // Before the file is written the status still says the transfer runs;
    // the write then says the file may be incomplete instead of done.
    if (transfer.Stage() != TransferStage::AllReceived)
        m_statusLabel->setText(SurplusText);
}

void TransferGroup::showStall()
{
    const TransferAccounting& transfer = m_session.transfer();
    m_stallShown = true;
    m_statusLabel->setToolTip(QStringLiteral("Aucun paquet depuis 5 s : %1 paquets reçus sur %2 attendus.")
                                  .arg(transfer.PacketCount())
                                  .arg(transfer.PacketsExpected()));
    keepForSaving(TransferStallText(transfer.PacketCount(), transfer.PacketsExpected()),
                  TransferStallDetails(transfer.ByteCount()));
}

}  // namespace kavorn
