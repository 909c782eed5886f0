#pragma once
// "Transfert de la mémoire": choosing the raw data file, starting the dump of
// the instrument's memory through the session, following it, and writing the
// file two seconds after the last packet (Timer_FinTransfert).
//
// Beyond the bare protocol: the received image is kept when its file cannot
// be written and can be saved again to another file without a new transfer;
// a transfer that receives nothing for 5 s says so and offers to save what
// arrived; the image is bounded; the bar shows the percentage and the time
// left.

#include "core/session/TransferAccounting.h"

#include <QGroupBox>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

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
    bool hasUnsavedImage() const { return m_unsaved; }

private:
    void buildControls();
    void chooseFile();
    void startTransfer();
    void packetHandled(StoreOutcome outcome);
    void endTick();
    void saveElsewhere();
    void showStall();
    void showProgress();
    void keepForSaving(const QString& labelText, const QString& details);
    bool saveImageTo(const QString& path);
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
    QTimer* m_endTimer = nullptr;

    QString m_fileName;
    bool m_unsaved = false;
    bool m_stallShown = false;
    QString m_lastEstimate;
};

}  // namespace kavorn
