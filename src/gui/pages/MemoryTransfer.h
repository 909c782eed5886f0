#pragma once
// The memory page's transfer group and erase button: choosing the raw data
// file, starting the dump of the instrument's memory, storing each dump
// packet, writing the file when everything has arrived, and erasing the
// instrument's memory with a status re-read three seconds later.
//
// Beyond the bare protocol: the received image is kept when its file cannot
// be written and can be saved again to another file without a new transfer;
// a transfer that receives nothing for 5 s says so and offers to save what
// arrived; the image is bounded; the bar shows the percentage and the time
// left.

#include "core/session/TransferAccounting.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace kavorn {

struct SharedState;
class SerialLink;
class ColorProgress;

class MemoryTransfer : public QObject {
    Q_OBJECT
public:
    // `readConfiguration` asks the instrument for its status (the read button
    // of the window editor); it is run 3 s after the erase button.
    MemoryTransfer(QWidget& form, SharedState& state, SerialLink& link,
                   std::function<void()> readConfiguration, QObject* parent = nullptr);

    // One dump packet, delivered while the session mode is the memory transfer.
    void StoreDumpPacket(const QByteArray& packet);

    void Button_FichierTransfertMemoireClick();
    void Button_TransfertMemoireClick();
    void Timer_FinTransfertTimer();
    void Button_EffacerMemoireClick();
    void Timer_MemoireTimer();
    // Saves the kept image (file not written, stalled or overflowing transfer).
    void Button_EnregistrerTransfertClick();
    // Watchdog tick while receiving: reports a stall.
    void CheckStall();

    const TransferAccounting& accounting() const { return m_accounting; }
    QString TransferFileName() const { return m_fileName; }
    // Received data that are not on disk yet and are kept for the user.
    bool HasUnsavedImage() const { return m_unsaved; }

    // Dialogs, replaceable so that tests never block.
    // Returns the chosen path, or empty when cancelled.
    std::function<QString(const QString& suggested)> chooseSaveFile;
    std::function<bool()> confirmErase;
    // Asked before a new transfer would drop received data that were not saved.
    std::function<bool()> confirmDiscard;
    std::function<void(const QString& title, const QString& text)> showError;
    // Milliseconds of a monotonic clock.
    std::function<qint64()> clock;

private:
    void syncStage();
    void showProgress();
    void keepForSaving(const QString& labelText, const QString& details);
    bool saveImageTo(const QString& path);

    QWidget& m_form;
    SharedState& m_state;
    SerialLink& m_link;
    std::function<void()> m_readConfiguration;

    QPushButton* m_fileButton;
    QLabel* m_fileLabel;
    QPushButton* m_startButton;
    QLabel* m_statusLabel;
    ColorProgress* m_bar;
    QPushButton* m_eraseButton;
    QTimer* m_endTimer;
    QTimer* m_memoryTimer;
    QPushButton* m_saveButton;
    QLabel* m_estimateLabel;
    QTimer* m_watchdog;

    TransferAccounting m_accounting;
    QString m_fileName;
    bool m_unsaved = false;
    bool m_stallShown = false;
    QString m_lastEstimate;
};

}  // namespace kavorn
