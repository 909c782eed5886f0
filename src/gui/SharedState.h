#pragma once
// The state that several parts of the application read and write. There is
// exactly one instance, owned by the main window and handed to every part;
// everything in it is used on the GUI thread only, so it takes no lock.
// State that only one part uses lives in that part.

#include "core/protocol/SessionTypes.h"

#include <QFile>
#include <QString>

namespace kavorn {

struct SharedState {
    SharedState() = default;
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    // What the next packet from the instrument is taken for.
    TSessionMode SessionMode = ModeIdle;

    // The live-acquisition CSV log; open while LiveLogOpen is true.
    QFile LiveLogFile;
    QString LiveLogFileName;
    bool LiveLogOpen = false;

    // From the last configuration reply.
    qint32 InstrumentNumber = 0;
    qint32 RemainingRecordingSeconds = 0;
    qint32 TransferRecordCount = 0;

    // The measurement window on screen is the one last read or written.
    bool ConfigurationUnchanged = false;
    // The window duration fits the remaining recording time.
    bool DurationFits = false;
    // Comment-line ticks before it returns to the instrument number; may go negative.
    qint32 CommentCountdown = 0;

    TTransferStage TransferStage = TransferWritten;
};

}  // namespace kavorn
