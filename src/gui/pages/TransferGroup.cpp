/*
 * Steers the copying of the instrument's memory to a file and shows how it goes. Button clicks
 * become calls on the session, and the signals of its MemoryDump come back as changes to the
 * labels, the bar and the buttons. The normal order is chooseFile, startTransfer, progressed for
 * the packets, written for the outcome and finished to return to rest. A stall or a failed write
 * leaves that path through keepForSaving, which offers the save button that leads to
 * saveReceivedTo. The received bytes stay in MemoryDump; this class keeps the file name and the
 * last progress text, and asks the dump for the rest.
 */
#include "gui/pages/TransferGroup.h"

#include "core/dump/TransferTexts.h"
#include "core/files/TransferFile.h"
#include "core/session/InstrumentSession.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"
#include "gui/widgets/ColorProgress.h"

#include <QLabel>
#include <QPushButton>

namespace kavorn {

using namespace look;

namespace {

const QString TransferTitle = QStringLiteral("Transfert de la mémoire");
const QString IdleText = QStringLiteral("Aucun transfert en cours");
// The dump differs from what the instrument announced.
const QString IrregularText = QStringLiteral("Transfert incomplet !");

}  // namespace

TransferGroup::TransferGroup(InstrumentSession& session, Prompts& prompts, QWidget* parent)
    : QGroupBox(parent), m_session(session), m_prompts(prompts)
{
    // The controls must exist before the connections below, which use their pointers.
    buildControls();

    connect(m_fileButton, &QPushButton::clicked, this, &TransferGroup::chooseFile);
    connect(m_startButton, &QPushButton::clicked, this, &TransferGroup::startTransfer);
    connect(m_saveButton, &QPushButton::clicked, this, &TransferGroup::saveElsewhere);
    // The five connections are tied to this one object, so they rely on the session returning the
    // same MemoryDump for as long as the group lives.
    const MemoryDump* dump = &m_session.memoryDump();
    connect(dump, &MemoryDump::resumed, this, &TransferGroup::resumed);
    connect(dump, &MemoryDump::progressed, this, &TransferGroup::progressed);
    connect(dump, &MemoryDump::stalled, this, &TransferGroup::showStall);
    connect(dump, &MemoryDump::written, this, &TransferGroup::written);
    connect(dump, &MemoryDump::finished, this, &TransferGroup::finished);
}

void TransferGroup::buildControls()
{
    const QFont small = arial(11, false);
    const QFont smallBold = arial(11, true);
    // The controls below are placed in the widget returned here, so their coordinates count from
    // its corner and not from the page's.
    QWidget* client = controls::groupClient(this, names::TransferGroup, QRect(4, 91, 400, 124),
                                            QStringLiteral("Transfert de la mémoire"), smallBold);

    m_fileButton = controls::button(client, names::TransferFileButton, QRect(12, 12, 94, 25),
                                    QStringLiteral("Nom du fichier"), small);
    m_fileLabel =
        controls::label(client, names::TransferFileLabel, QRect(124, 17, 268, 14),
                        QStringLiteral("Aucun nom de fichier"), smallBold, clMaroon, Qt::AlignRight | Qt::AlignVCenter);
    m_startButton = controls::button(client, names::TransferButton, QRect(14, 56, 116, 25),
                                     QStringLiteral("Démarrer le transfert"), small);
    // Without a file name there is nothing to start: chooseFile enables the button once a name is
    // given, and finished or a failed write disables it again.
    m_startButton->setEnabled(false);
    m_statusLabel = controls::label(client, names::TransferStatusLabel, QRect(144, 61, 139, 14),
                                    QStringLiteral("Aucun transfert en cours"), smallBold, clGreen);
    m_timeLabel = controls::label(client, names::TransferTimeLabel, QRect(310, 64, 30, 14), QStringLiteral("--:--:--"),
                                  smallBold, clBlack);
    m_bar = new ColorProgress(client);
    m_bar->setObjectName(names::TransferProgress);
    m_bar->setGeometry(136, 79, 249, 15);
    m_bar->setForeColor(QColor(128, 111, 176));
    m_bar->setMaxValue(72005);
    m_bar->setProgress(0);

    // The save button goes under the start button, the estimate on the free
    // row between the file name and the start button.
    m_saveButton = new QPushButton(QStringLiteral("Enregistrer"), client);
    m_saveButton->setObjectName(names::SaveTransferButton);
    m_saveButton->setGeometry(14, 84, 116, 21);
    m_saveButton->setFont(small);
    // Keeps Enter from pressing this button if the group ever sits in a dialog.
    m_saveButton->setAutoDefault(false);
    m_saveButton->setToolTip(QStringLiteral("Enregistrer dans un fichier les données reçues de l'instrument"));
    // Appears through keepForSaving, when there are received bytes for the user to save.
    m_saveButton->hide();

    m_estimateLabel = new QLabel(client);
    m_estimateLabel->setObjectName(names::TransferEstimateLabel);
    m_estimateLabel->setGeometry(14, 38, 378, 16);
    QFont estimateFont = small;
    estimateFont.setPointSize(8);
    m_estimateLabel->setFont(estimateFont);
    m_estimateLabel->hide();
}

// The callers take an empty result as a cancelled dialog and leave the file name as it was.
QString TransferGroup::askFileName()
{
    return withDatExtension(
        m_prompts.saveFile({QStringLiteral("Enregistrer sous"), m_fileName, QStringLiteral("Fichiers données (*.dat)"),
                            QString(), false, QStringLiteral("transfert")}));
}

void TransferGroup::showProgress()
{
    const MemoryDump& dump = m_session.memoryDump();
    // Capped because more packets than announced may arrive: with 100 expected and 103 received,
    // the bar gets 100.
    m_bar->setProgress(std::min(dump.packetCount(), dump.packetsExpected()));
    const QString text = transferProgressText(dump.percent(), dump.estimatedMsLeft());
    // m_lastEstimate is the text this method last put in the label. Code that writes something
    // else there must clear it, or an unchanged progress text would be skipped and the other
    // message would stay.
    if (text != m_lastEstimate) {
        m_lastEstimate = text;
        m_estimateLabel->setText(text);
    }
}

// Common end of a stall and of a failed write: both leave received bytes that the user can save by
// hand. Nothing is stopped here, so a stalled transfer can still resume.
void TransferGroup::keepForSaving(const QString& labelText, const QString& details)
{
    m_statusLabel->setText(labelText);
    m_estimateLabel->setText(details);
    m_estimateLabel->show();
    // The details have just replaced the progress text. If the transfer resumes with the same
    // percentage and time left as before, the cleared copy makes showProgress write them again.
    m_lastEstimate.clear();
    m_saveButton->setEnabled(true);
    m_saveButton->show();
}

// The label and the save button are set before the warning is raised, so the window already offers
// what the warning tells the user to click.
void TransferGroup::showNotWritten(const QString& reason)
{
    const MemoryDump& dump = m_session.memoryDump();
    keepForSaving(QStringLiteral("Fichier non écrit !"),
                  QStringLiteral("%1 octets reçus sont conservés : enregistrez-les dans un autre fichier.")
                      .arg(groupedNumber(dump.byteCount())));
    m_prompts.warn(TransferTitle, reason
                                      + QStringLiteral("\n\nLes %1 octets reçus de l'instrument sont conservés. "
                                                       "Cliquez sur « Enregistrer » pour les enregistrer dans un "
                                                       "autre fichier.")
                                            .arg(groupedNumber(dump.byteCount())));
}

// Takes back what showStall put on screen. The estimate label needs no reset: m_lastEstimate was
// cleared with the stall, so the next progressed overwrites the stall details.
void TransferGroup::resumed()
{
    // Packets came back: the transfer goes on as if nothing happened.
    m_saveButton->hide();
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(QStringLiteral("Transfert en cours..."));
}

void TransferGroup::progressed()
{
    showProgress();
}

void TransferGroup::chooseFile()
{
    // Runs before the dialog opens and is not taken back if the user cancels.
    m_session.awaitDump();
    // Cancelling keeps the earlier name and leaves the start button as it is.
    const QString name = askFileName();
    if (name.isEmpty())
        return;
    m_fileName = name;
    m_startButton->setEnabled(true);
    m_fileLabel->setText(name);
}

void TransferGroup::startTransfer()
{
    // Starting again would drop an image kept from the last transfer, so the user must agree
    // first; a refusal leaves everything in place.
    if (hasUnsavedImage()
        && !m_prompts.confirm(TransferTitle,
                              QStringLiteral("Les données reçues n'ont pas été enregistrées.\n"
                                             "Les abandonner et démarrer un nouveau transfert ?"),
                              false))
        return;
    // A refused start returns before any control is touched, so a save button on offer for earlier
    // data stays there.
    if (const Result<> started = m_session.startDump(m_fileName); !started) {
        m_prompts.warn(TransferTitle, started.reason());
        return;
    }
    m_saveButton->hide();
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(QStringLiteral("Transfert en cours..."));
    m_bar->setProgress(0);
    m_bar->show();
    // The scale depends on the number of records the session reports, so it is set anew for each
    // transfer.
    m_bar->setMaxValue(transferBarMaximum(m_session.recordCount()));
    // The label may still hold a message from the last transfer; clearing the copy forces
    // showProgress to write the first text before the label is shown.
    m_lastEstimate.clear();
    showProgress();
    m_estimateLabel->show();
}

// Sorts the end of a dump into three cases: nothing on disk, so the bytes are kept and the save
// button is offered; written as announced; or written but different from the announcement, which
// is told in the label, the tooltip and a warning.
void TransferGroup::written()
{
    const DumpOutcome outcome = m_session.memoryDump().outcome();
    m_bar->hide();
    m_estimateLabel->hide();
    m_statusLabel->setToolTip(QString());
    if (outcome.kind == DumpOutcome::Kind::NotOnDisk) {
        // The message stays until the user saves or starts again.
        m_startButton->setEnabled(false);
        showNotWritten(outcome.notWritten);
        return;
    }
    m_saveButton->hide();
    if (outcome.kind == DumpOutcome::Kind::Written) {
        m_statusLabel->setText(QStringLiteral("Transfert terminé !"));
        if (!outcome.strayPath.isEmpty())
            m_statusLabel->setToolTip(strayBytesKeptText(outcome.strayBytes, outcome.strayPath));
        return;
    }
    // Two differences "a" and "b" become "a ;" and "b" on separate lines, used both in the tooltip
    // and in the warning.
    const QString differences = outcome.differences.join(QStringLiteral(" ;\n"));
    m_statusLabel->setText(IrregularText);
    m_statusLabel->setToolTip(differences);
    m_estimateLabel->setText(QStringLiteral("Données dans « %1 » : à vérifier.").arg(outcome.writtenPath));
    m_estimateLabel->show();
    m_lastEstimate.clear();
    // The three values go into one arg call, which fills the markers in a single pass: a path that
    // itself contains "%2" is not mistaken for a marker.
    QString text = QStringLiteral(
                       "Le transfert ne correspond pas à ce que le photomètre annonçait :\n%1.\n\n"
                       "Tout ce qui est arrivé est enregistré dans « %2 » (et non dans « %3 »).")
                       .arg(differences, outcome.writtenPath, m_fileName);
    if (!outcome.strayPath.isEmpty())
        text += QStringLiteral("\nLes %1 octets reçus hors paquets sont dans « %2 ».")
                    .arg(groupedNumber(outcome.strayBytes), outcome.strayPath);
    m_prompts.warn(TransferTitle, text);
}

void TransferGroup::finished()
{
    // A dump that differs from its announcement stays said until the next transfer.
    const MemoryDump& dump = m_session.memoryDump();
    // The idle text would hide a result the user still has to act on, so it replaces the status
    // only after a matching dump with nothing left to save.
    if (dump.matchesAnnouncement() && !dump.awaitsSaving())
        m_statusLabel->setText(IdleText);
    // The next transfer needs a new pass through chooseFile, even though m_fileName keeps its
    // value.
    m_startButton->setEnabled(false);
}

void TransferGroup::saveElsewhere()
{
    if (!hasUnsavedImage())
        return;
    const QString path = askFileName();
    if (!path.isEmpty())
        saveReceivedTo(path);
}

// Serves both the save button and settleUnsavedData. Returns true once the file is written; on a
// failure the bytes are kept and the save button is offered again, so another path can be tried.
bool TransferGroup::saveReceivedTo(const QString& path)
{
    MemoryDump& dump = m_session.memoryDump();
    if (dump.isReceiving()) {
        // Keep what arrived and stop waiting for the rest.
        m_session.abandonDump();
        m_bar->hide();
    }
    if (const Result<> saved = dump.saveTo(path); !saved) {
        showNotWritten(saved.reason());
        return false;
    }
    m_saveButton->hide();
    m_estimateLabel->hide();
    // Changed after the write has succeeded, so a failed attempt leaves the earlier name in place.
    m_fileName = path;
    m_fileLabel->setText(path);
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(QStringLiteral("Données enregistrées !"));
    return true;
}

// Ends a reception that is still running before dropping its bytes, then puts the group back to
// its idle look.
void TransferGroup::discardReceived()
{
    if (m_session.memoryDump().isReceiving())
        m_session.abandonDump();
    m_session.memoryDump().discard();
    m_saveButton->hide();
    m_bar->hide();
    m_estimateLabel->hide();
    m_statusLabel->setToolTip(QString());
    m_statusLabel->setText(IdleText);
}

// The narrower of the two questions: startTransfer and saveElsewhere ask for an image awaiting
// saving, while settleUnsavedData asks holdsUnsavedData, which also covers a running transfer.
bool TransferGroup::hasUnsavedImage() const
{
    return m_session.memoryDump().awaitsSaving();
}

bool TransferGroup::holdsUnsavedData() const
{
    return m_session.memoryDump().holdsUnsavedData();
}

bool TransferGroup::settleUnsavedData(const QString& action)
{
    if (!holdsUnsavedData())
        return true;
    const MemoryDump& dump = m_session.memoryDump();
    const QString state =
        dump.isReceiving()
            ? QStringLiteral(
                "Le transfert de la mémoire est en cours : les %1 octets déjà reçus ne sont dans aucun "
                "fichier.")
            : QStringLiteral("Les %1 octets reçus du photomètre ne sont pas encore enregistrés dans un fichier.");
    // The byte count is filled in before the second sentence is added, so each "%1" gets its own
    // value. The action follows "avant de" directly and must read as an infinitive phrase.
    const QString question =
        state.arg(groupedNumber(dump.byteCount())) + QStringLiteral("\nLes enregistrer avant de %1 ?").arg(action);
    switch (m_prompts.askToSave(TransferTitle, question)) {
        case SaveAnswer::Save:
            // Everything arrived and its file is chosen: written there now
            // rather than at the next tick. Otherwise the user names a file; a
            // failed write keeps the data and nothing goes on.
            if (dump.stage() == TransferStage::AllReceived && !dump.awaitsSaving()) {
                m_session.memoryDump().endNow();
                // The outcome is read as soon as endNow returns, so this relies on the write being
                // settled by then.
                return m_session.memoryDump().outcome().kind != DumpOutcome::Kind::NotOnDisk;
            }
            if (const QString path = askFileName(); !path.isEmpty())
                return saveReceivedTo(path);
            // Closing the file dialog without a name counts as a cancel, not as giving up the
            // data.
            return false;
        case SaveAnswer::Discard:
            discardReceived();
            return true;
        // The data and any running transfer are left untouched, and the caller must not go on.
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

// Reports the stall without ending the reception: the bar stays, and packets that come back lead
// to resumed.
void TransferGroup::showStall()
{
    const MemoryDump& dump = m_session.memoryDump();
    // A lost line is named as the cause in place of the waiting time.
    const QString why = dump.lineWasLost()
                            ? QStringLiteral("La liaison avec le photomètre est perdue")
                            : QStringLiteral("Plus rien n'arrive depuis %1 s").arg(dump.quietMs() / 1000);
    m_statusLabel->setToolTip(QStringLiteral("%1 : %2 paquets reçus sur %3 attendus.")
                                  .arg(why)
                                  .arg(dump.packetCount())
                                  .arg(dump.packetsExpected()));
    keepForSaving(transferStallText(dump.packetCount(), dump.packetsExpected()),
                  transferStallDetails(dump.byteCount()));
}

}  // namespace kavorn
