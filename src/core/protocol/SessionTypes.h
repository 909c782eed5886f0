#pragma once
// Types and constants that every part of the application shares: the
// session modes that route the instrument's replies, the memory size of the
// instrument, and the byte strings that frame its packets.

#include <QByteArray>
#include <QtGlobal>

namespace kavorn {

// What the next packet from the instrument is taken for.
enum class SessionMode : qint32 {
    Idle = 0,
    Connecting = 1,
    Configuration = 2,
    CommandedAcquisition = 4,
    ContinuousAcquisition = 5,
    MemoryTransfer = 6,
};

// Stages of a memory transfer (the value 1 is never used).
enum class TransferStage : qint32 {
    Receiving = 0,
    AllReceived = 2,
    Written = 3,
};

// Records the instrument's memory holds; 100 records make one second.
inline constexpr qint32 RecordCapacity = 1677680;
inline constexpr qint32 RecordsPerSecond = 100;

// Hundredths of a second in a day: time stamps run from 0 to this minus one.
inline constexpr qint32 StampsPerDay = 8640000;

// 0xBBBBBB in the first field of a slot opens a sequence header.
inline constexpr quint32 SequenceMarker = 0xBBBBBB;

// Marker byte strings of the three framings.
inline QByteArray acquisitionMarker()
{
    return QByteArray("\x96\x96\x96", 3);
}
inline QByteArray dumpStartMarker()
{
    return QByteArray("\x96\x97\x98", 3);
}
inline QByteArray dumpStopMarker()
{
    return QByteArray("\x9A\x9B\x9C", 3);
}

// Bytes that hold both dump markers: a memory dump is under way on the line
// (a reply or a reading carries neither).
inline bool looksLikeDumpStream(const QByteArray& bytes)
{
    return bytes.contains(dumpStartMarker()) && bytes.contains(dumpStopMarker());
}

// The values that tell the serial link how to cut packets: the start string,
// the stop string and the packet size. A whole-stream framing cuts nothing:
// every byte read is handed over as it comes, for an owner that frames the
// stream itself (the memory dump, whose stop marker is not escaped inside the
// records). Exchange tells one such stream from the next.
//
// With skipStartRun, a sized body never begins with the start string's last
// byte: such a byte lengthens a start string made of one repeated byte (a
// stray marker byte before it), and the body begins after the whole run.
struct Framing {
    QByteArray startString;
    QByteArray stopString;
    qint32 packetSize = 0;
    bool wholeStream = false;
    quint32 exchange = 0;
    bool skipStartRun = false;

    bool operator==(const Framing&) const = default;
};

// Greeting and configuration replies: "#" body "%".
inline Framing textReplyFraming()
{
    return {QByteArray("#"), QByteArray("%"), 0};
}
// Live readings: 96 96 96 then exactly 6 bytes. A reading's time stamp is
// below StampsPerDay, so its first byte is never 0x96: a longer run of 0x96
// is a stray byte before the marker, not the start of a reading.
inline Framing acquisitionFraming()
{
    Framing framing{acquisitionMarker(), QByteArray(), 6};
    framing.skipStartRun = true;
    return framing;
}
// Memory dump blocks: 96 97 98, payload, 9A 9B 9C.
inline Framing dumpFraming()
{
    return {dumpStartMarker(), dumpStopMarker(), 0};
}
// The memory dump as the session receives it: the whole stream, framed by the
// dump's owner with the packet lengths the record count announces.
inline Framing dumpStreamFraming(quint32 exchange)
{
    Framing framing = dumpFraming();
    framing.wholeStream = true;
    framing.exchange = exchange;
    return framing;
}

}  // namespace kavorn
