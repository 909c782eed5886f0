/*
 * Receives the instrument's memory dump, writes it to a file and sends the erase command. Starting
 * a transfer resets the accounting, sets the framing and sends the command; StoreDumpPacket then
 * takes the packets until the dump is complete or too long. From there the end timer takes over:
 * one tick writes the file, a later one returns the page to rest. The watchdog looks for silence
 * during reception. After a stall or a failed write the bytes stay in the accounting, and
 * m_unsaved lets the save button write them elsewhere.
 */
#include "gui/pages/MemoryTransfer.h"

#include "core/protocol/Commands.h"
#include "gui/RequiredControl.h"
#include "gui/SharedState.h"
#include "core/files/TransferFile.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/ColorProgress.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kavorn {

namespace {

const QString TransferTitle = QStringLiteral("Transfert de la mémoire");

}  // namespace

MemoryTransfer::MemoryTransfer(QWidget& form, SharedState& state, SerialLink& link,
                               std::function<void()> readConfiguration, QObject* parent)
    : QObject(parent),
      m_form(form),
      m_state(state),
      m_link(link),
      m_readConfiguration(std::move(readConfiguration)),
      m_fileButton(RequiredControl<QPushButton>(form, "Button_FichierTransfertMemoire")),
      m_fileLabel(RequiredControl<QLabel>(form, "Label_NomFichierTransfertMemoire")),
      m_startButton(RequiredControl<QPushButton>(form, "Button_TransfertMemoire")),
      m_statusLabel(RequiredControl<QLabel>(form, "Label_Transfert")),
      m_bar(RequiredControl<ColorProgress>(form, "ColorProgress_Transfert")),
      m_eraseButton(RequiredControl<QPushButton>(form, "Button_EffacerMemoire")),
      m_endTimer(RequiredControl<QTimer>(form, "Timer_FinTransfert")),
      m_memoryTimer(RequiredControl<QTimer>(form, "Timer_Memoire")),
      m_watchdog(new QTimer(this))
{
    // The save button goes under the start button, the estimate on the free
    // row between the file name and the start button; a window that already
    // has them keeps its own.
    QWidget* group = m_bar->parentWidget();
    // Looking the control up by name first avoids a second copy when the form already has one.
    // Only a button made here gets its place, font and hidden state.
    m_saveButton = m_form.findChild<QPushButton*>(QStringLiteral("Button_EnregistrerTransfert"));
    if (!m_saveButton) {
        m_saveButton = new QPushButton(QStringLiteral("Enregistrer"), group);
        m_saveButton->setObjectName(QStringLiteral("Button_EnregistrerTransfert"));
        m_saveButton->setGeometry(14, 84, 116, 21);
        m_saveButton->setFont(m_startButton->font());
        m_saveButton->setToolTip(QStringLiteral("Enregistrer dans un fichier les données reçues de l'instrument"));
        m_saveButton->hide();
    }
    m_estimateLabel = m_form.findChild<QLabel*>(QStringLiteral("Label_TransfertEstimation"));
    if (!m_estimateLabel) {
        m_estimateLabel = new QLabel(group);
        m_estimateLabel->setObjectName(QStringLiteral("Label_TransfertEstimation"));
        m_estimateLabel->setGeometry(14, 38, 378, 16);
        QFont font = m_startButton->font();
        font.setBold(false);
        font.setPointSize(8);
        m_estimateLabel->setFont(font);
        m_estimateLabel->hide();
    }

    // These dialogs are defaults; assigning another function after construction replaces them.
    chooseSaveFile = [this](const QString& suggested) {
        const QString name = QFileDialog::getSaveFileName(
            &m_form, QStringLiteral("Enregistrer sous"), suggested,
            QStringLiteral("Fichiers données (*.dat)"), nullptr, QFileDialog::DontConfirmOverwrite);
        return WithDatExtension(name);
    };
    confirmErase = [this] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Effacement Flash"),
                        QStringLiteral("Valider l'effacement de la mémoire"),
                        QMessageBox::Yes | QMessageBox::No, &m_form);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    confirmDiscard = [this] {
        return QMessageBox::question(
                   &m_form, TransferTitle,
                   QStringLiteral("Les données reçues n'ont pas été enregistrées.\n"
                                  "Les abandonner et démarrer un nouveau transfert ?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    showError = [this](const QString& title, const QString& text) {
        QMessageBox::warning(&m_form, title, text);
    };
    // The lambda outlives this constructor and std::function needs it copyable, so the timer is
    // held by a shared pointer. The clock gives milliseconds since construction.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    clock = [elapsed] { return elapsed->elapsed(); };

    // A stall is noticed at the first half-second tick after the accounting reports it.
    m_watchdog->setInterval(500);
    connect(m_watchdog, &QTimer::timeout, this, &MemoryTransfer::CheckStall);
    connect(m_fileButton, &QPushButton::clicked, this, &MemoryTransfer::Button_FichierTransfertMemoireClick);
    connect(m_startButton, &QPushButton::clicked, this, &MemoryTransfer::Button_TransfertMemoireClick);
    connect(m_eraseButton, &QPushButton::clicked, this, &MemoryTransfer::Button_EffacerMemoireClick);
    connect(m_saveButton, &QPushButton::clicked, this, &MemoryTransfer::Button_EnregistrerTransfertClick);
    connect(m_endTimer, &QTimer::timeout, this, &MemoryTransfer::Timer_FinTransfertTimer);
    connect(m_memoryTimer, &QTimer::timeout, this, &MemoryTransfer::Timer_MemoireTimer);
}

// The shared stage is a plain copy, so a step that moves the accounting's stage has to be followed
// by this call.
void MemoryTransfer::syncStage()
{
    m_state.TransferStage = m_accounting.Stage();
}

void MemoryTransfer::showProgress()
{
    m_bar->setProgress(m_accounting.PacketCount());
    const QString text = TransferProgressText(m_accounting.Percent(), m_accounting.EstimatedMsLeft());
    // The label is touched only when its text changes. Code that writes another text into it
    // clears m_lastEstimate, which makes the next packet put the estimate back.
    if (text != m_lastEstimate) {
        m_lastEstimate = text;
        m_estimateLabel->setText(text);
    }
}

// Used both for a stall and for a failed write. Setting m_unsaved makes the save button act and
// makes a new transfer ask before dropping the data.
void MemoryTransfer::keepForSaving(const QString& labelText, const QString& details)
{
    m_unsaved = true;
    m_statusLabel->setText(labelText);
    m_estimateLabel->setText(details);
    m_estimateLabel->show();
    m_lastEstimate.clear();
    m_saveButton->setEnabled(true);
    m_saveButton->show();
}

// Writes the received bytes and returns whether that worked. On failure it offers them for saving
// again and does not release them; callers release the accounting only after a true result.
bool MemoryTransfer::saveImageTo(const QString& path)
{
    const TransferWriteResult result = WriteTransferFile(path, m_accounting.Image());
    if (result.ok)
        return true;
    const QString shown = path.isEmpty() ? QStringLiteral("(aucun)") : path;
    // The save button and texts are in place before the message opens, so the user can act on it
    // as soon as it closes.
    keepForSaving(QStringLiteral("Fichier non écrit !"),
                  QStringLiteral("%1 octets reçus sont conservés : enregistrez-les dans un autre fichier.")
                      .arg(GroupedNumber(m_accounting.ByteCount())));
    showError(TransferTitle,
              QStringLiteral("Le fichier « %1 » n'a pas été écrit : %2.\n\n"
                             "Les %3 octets reçus de l'instrument sont conservés. Cliquez sur "
                             "« Enregistrer » pour les enregistrer dans un autre fichier.")
                  .arg(shown, result.reason, GroupedNumber(m_accounting.ByteCount())));
    return false;
}

void MemoryTransfer::StoreDumpPacket(const QByteArray& packet)
{
    // The arrival time goes in with the packet, on the same clock that CheckStall later compares
    // with.
    const StoreOutcome outcome = m_accounting.Store(packet, clock());
    if (outcome == StoreOutcome::Ignored)
        return;

    // Overflow is left out because its case below clears the stall itself and writes its own
    // texts.
    if (m_stallShown && outcome != StoreOutcome::Overflow) {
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
    // The last packet updates the bar too, then goes on to the closing steps below the switch.
    case StoreOutcome::Completed:
        showProgress();
        break;
    case StoreOutcome::Overflow:
        // What fitted is written at the end like a complete dump.
        m_stallShown = false;
        m_unsaved = false;
        m_saveButton->hide();
        m_statusLabel->setText(QStringLiteral("Transfert arrêté !"));
        m_estimateLabel->setText(
            QStringLiteral("Plus de %1 octets envoyés : la réception est arrêtée.").arg(GroupedNumber(m_accounting.Capacity())));
        m_lastEstimate.clear();
        break;
    case StoreOutcome::Ignored:
        return;
    }
    // Only a completed or overflowed dump gets here. Nothing is written yet: the stage is
    // published and the end timer's next tick writes the file.
    m_watchdog->stop();
    m_state.SessionMode = ModeIdle;
    syncStage();
    m_endTimer->start();
}

void MemoryTransfer::Button_FichierTransfertMemoireClick()
{
    m_state.SessionMode = ModeMemoryTransfer;
    const QString name = chooseSaveFile(m_fileName);
    // A cancelled choice keeps the previous name and leaves the start button as it was.
    if (name.isEmpty())
        return;
    m_fileName = name;
    m_startButton->setEnabled(true);
    m_fileLabel->setText(name);
}

void MemoryTransfer::Button_TransfertMemoireClick()
{
    // Asked before anything is reset, so a refusal leaves the received bytes and the save button
    // as they are.
    if (m_unsaved && !confirmDiscard())
        return;
    m_unsaved = false;
    m_stallShown = false;
    m_saveButton->hide();
    m_statusLabel->setToolTip(QString());
    // A tick left over from the previous transfer would otherwise put the idle text over this one
    // and disable the start button.
    m_endTimer->stop();

    m_accounting.Start(m_state.TransferRecordCount, clock());
    syncStage();
    m_statusLabel->setText(QStringLiteral("Transfert en cours..."));
    m_state.SessionMode = ModeMemoryTransfer;

    m_bar->setProgress(0);
    m_bar->show();
    m_bar->setMaxValue(TransferBarMaximum(m_state.TransferRecordCount));
    // Forgetting the last text makes showProgress write the estimate even if it equals the one
    // from the previous transfer.
    m_lastEstimate.clear();
    showProgress();
    m_estimateLabel->show();

    // The framing must be in place before the command goes out, because the answer is a dump and
    // not a text reply.
    m_link.setFraming(DumpFraming());
    m_link.SendText(cmd::TransferMemory);
    m_watchdog->start();
}

// The accounting's stage decides what a tick does. After a good write the sequence is: write the
// file and show the result, then on a later tick show the idle text, disable the start button and
// stop the timer.
void MemoryTransfer::Timer_FinTransfertTimer()
{
    switch (NextEndTick(m_accounting.Stage())) {
    case EndTick::Nothing:
        return;
    case EndTick::WriteFile: {
        m_bar->hide();
        m_estimateLabel->hide();
        m_state.SessionMode = ModeIdle;
        // The stage moves on before the write, so a later tick cannot start writing the same dump
        // again.
        m_accounting.MarkWritten();
        syncStage();
        // No tick may run while a message box is open.
        m_endTimer->stop();
        // The end timer stays stopped on failure, so no tick replaces the message. The start
        // button comes back when a file is chosen.
        if (!saveImageTo(m_fileName)) {
            // The message stays until the user saves or starts again.
            m_startButton->setEnabled(false);
            return;
        }
        // Restarting gives the result text a full interval on screen before the idle text replaces
        // it.
        m_endTimer->start();
        if (m_accounting.Overflowed()) {
            m_statusLabel->setText(QStringLiteral("Transfert incomplet !"));
            const QString text =
                QStringLiteral("L'instrument a envoyé plus de %1 octets : la réception a été arrêtée à cette limite.\n"
                               "Les %2 premiers octets ont été écrits dans « %3 ».")
                    .arg(GroupedNumber(m_accounting.Capacity()), GroupedNumber(m_accounting.ByteCount()), m_fileName);
            // The text above is built first, so its counts still describe this dump.
            m_accounting.Release();
            showError(TransferTitle, text);
            return;
        }
        m_statusLabel->setText(QStringLiteral("Transfert terminé !"));
        m_accounting.Release();
        return;
    }
    case EndTick::Finish:
        m_statusLabel->setText(QStringLiteral("Aucun transfert en cours"));
        m_startButton->setEnabled(false);
        m_endTimer->stop();
        return;
    }
}

void MemoryTransfer::Button_EnregistrerTransfertClick()
{
    // Only a stall or a failed write sets this flag, so the button does nothing at other times.
    if (!m_unsaved)
        return;
    const QString path = chooseSaveFile(m_fileName);
    if (path.isEmpty())
        return;
    // Still receiving means the data comes from a stall; after a failed write, reception had
    // already ended and this block is skipped.
    if (m_accounting.Receiving()) {
        // A stalled transfer: keep what arrived and stop waiting for the rest.
        m_accounting.EndReceiving();
        m_watchdog->stop();
        // Late dump packets are no longer awaited; another exchange started
        // meanwhile keeps its mode.
        if (m_state.SessionMode == ModeMemoryTransfer)
            m_state.SessionMode = ModeIdle;
        m_bar->hide();
    }
    // Keeps the end timer from treating this dump as still to be written, whichever way it got
    // here.
    m_accounting.MarkWritten();
    syncStage();
    m_stallShown = false;
    // A second failure sets the save button and m_unsaved again, so the user can keep trying other
    // files.
    if (!saveImageTo(path))
        return;
    m_unsaved = false;
    m_saveButton->hide();
    m_estimateLabel->hide();
    // The new path also becomes the suggestion in the next dialog and the target of the next
    // transfer, unless another file is chosen.
    m_fileName = path;
    m_fileLabel->setText(path);
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(QStringLiteral("Données enregistrées !"));
    m_accounting.Release();
}

void MemoryTransfer::CheckStall()
{
    // The watchdog stops itself once reception is over, even if no other path has stopped it.
    if (!m_accounting.Receiving()) {
        m_watchdog->stop();
        return;
    }
    // A stall is announced once; the flag is cleared when packets come back, when a new transfer
    // starts or when the data is saved.
    if (m_stallShown || !m_accounting.Stalled(clock()))
        return;
    m_stallShown = true;
    // With 12 packets received out of 40, the tip ends in \"12 paquets reçus sur 40 attendus\".
    m_statusLabel->setToolTip(QStringLiteral("Aucun paquet depuis 5 s : %1 paquets reçus sur %2 attendus.")
                                  .arg(m_accounting.PacketCount())
                                  .arg(m_accounting.PacketsExpected()));
    // Reception is not ended here: the bytes can be saved now, yet a late packet still resumes the
    // transfer.
    keepForSaving(TransferStallText(m_accounting.PacketCount(), m_accounting.PacketsExpected()),
                  TransferStallDetails(m_accounting.ByteCount()));
}

void MemoryTransfer::Button_EffacerMemoireClick()
{
    // The framing returns to text replies before the question, so it is ready for the erase and
    // for the configuration read that follows.
    m_link.setFraming(TextReplyFraming());
    if (confirmErase())
        m_link.SendText(cmd::EraseMemory);
    // Started whichever answer was given, so the configuration is read again after a refusal too.
    m_memoryTimer->start();
}

void MemoryTransfer::Timer_MemoireTimer()
{
    if (m_readConfiguration)
        m_readConfiguration();
    // One tick is enough: stopping the timer makes this a single read for each press of the erase
    // button.
    m_memoryTimer->stop();
}

}  // namespace kavorn
