#pragma once
// Live readings from the instrument: the 6-byte packet of one reading, the
// text line it becomes in the live log, and what a press of the red button
// sends depending on the chosen acquisition kind.

#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace kavorn {

// Bytes of one reading as the link delivers it (the 96 96 96 marker removed).
inline constexpr qsizetype AcquisitionPacketSize = 6;

// One reading: time stamp (hundredths of a second) and raw light value, each
// an unsigned 24-bit big-endian integer on the wire.
struct AcquisitionReading {
    quint32 timeStamp = 0;
    quint32 lightValue = 0;

    bool operator==(const AcquisitionReading&) const = default;
};

// Decodes one reading; a packet that is not exactly 6 bytes long is not a
// reading and gives nothing.
std::optional<AcquisitionReading> decodeAcquisitionPacket(const QByteArray& packet);

// "Date;Light" CR LF: the first line written after each opening of the log.
QByteArray liveLogHeaderLine();
// "<stamp>;<light>" CR LF, both in shortest decimal form.
QByteArray liveLogReadingLine(const AcquisitionReading& reading);
// The same line written into `out`, which holds MaxReadingLineSize bytes,
// without allocating (a stream writes a hundred a second); returns its length.
inline constexpr int MaxReadingLineSize = 24;
int writeLiveLogReadingLine(const AcquisitionReading& reading, char* out);

// What one press of the red button does: the mode set first, then the
// framing, then the command sent.
struct RedButtonStep {
    SessionMode mode = SessionMode::Idle;
    Framing linkFraming;
    QByteArray command;

    bool operator==(const RedButtonStep&) const = default;
};

// Commanded kind: "$A" at every press. Continuous kind: "$Z" unless the
// stream is already running (mode 5), in which case "$A" stops it. Nothing
// when no kind is chosen.
std::optional<RedButtonStep> redButtonPress(bool commandedSelected, bool continuousSelected, SessionMode currentMode);

}  // namespace kavorn
