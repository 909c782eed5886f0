#pragma once
// "Transfert de la mémoire": choosing the raw data file, starting the dump of
// the instrument's memory through the session, and showing the dump as it
// goes (the session's MemoryDump owns it: its framing, timers and files).
//
// Beyond the bare protocol: the received image is kept when its file cannot
// be written and can be saved again to another file without a new transfer;
// a transfer that receives nothing for 5 s says so and offers to save what
// arrived; a dump that differs from what the instrument announced stays in
// its partial file and the differences are told; before the window closes,
// disconnects or erases, data not yet in a file are saved, discarded or kept
// as the user answers; the bar shows the percentage and the time left.

#include <QGroupBox>
#include <QString>

class QLabel;
class QPushButton;

namespace kavorn {

class ColorProgress;
class InstrumentSession;
class Prompts;

class TransferGroup : public QGroupBox {
    Q_OBJECT
public:
    TransferGroup(InstrumentSession& session, Prompts& prompts, QWidget* parent);

    QString fileName() const { return m_fileName; }
    // Received data that are not on disk yet and are kept for the user.
    bool hasUnsavedImage() const;
    // Bytes received from the instrument that no file holds yet: a transfer
    // receiving, one waiting for its file to be written, or a kept image.
    bool holdsUnsavedData() const;
    // Before `action` (French, "fermer la fenêtre"...) loses such data, asks
    // whether to save them, discard them or cancel. True when the action may
    // go on: nothing was at risk, the data are saved, or the user gave them up.
    bool settleUnsavedData(const QString& action);

private:
    void buildControls();
    void chooseFile();
    void startTransfer();
    void progressed();
    void resumed();
    void written();
    void finished();
    void saveElsewhere();
    bool saveReceivedTo(const QString& path);
    void discardReceived();
    void showStall();
    void showProgress();
    void keepForSaving(const QString& labelText, const QString& details);
    void showNotWritten(const QString& reason);
    QString askFileName();

    InstrumentSession& m_session;
    Prompts& m_prompts;

    QPushButton* m_fileButton = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_estimateLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    ColorProgress* m_bar = nullptr;
    QPushButton* m_saveButton = nullptr;

    QString m_fileName;
    QString m_lastEstimate;
};

}  // namespace kavorn
