#pragma once
// Accounting of a memory dump: the image of the instrument's memory built from
// the dump packets in arrival order, the packet counts, the number of packets
// that completes the dump, the stage of the transfer, the bound on the image,
// stall detection and the estimate of the time left. Times are given by the
// caller in milliseconds of a monotonic clock, so the logic runs without a
// window and without waiting.

#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kavorn {

// The image never grows past this many bytes.
inline constexpr qint64 MemoryImageCapacity = 20000000;
// The instrument sends its memory in packets of 200 records.
inline constexpr qint32 RecordsPerDumpPacket = 200;
inline constexpr qint32 RecordBytes = 6;
// No packet for this long while receiving: the transfer has stalled.
inline constexpr qint64 TransferStallMs = 5000;
// 460800 baud, 10 bits on the wire per byte.
inline constexpr qint64 LineBytesPerSecond = 46080;

// Packets that complete a dump of `recordCount` records: count div 200 + 1.
// A negative count (a malformed reply) is taken as an empty memory.
qint32 ExpectedDumpPackets(qint32 recordCount);
// The dump framing with the lengths of the packets of a memory holding
// `recordCount` records: count div 200 full packets of 200 records, then the
// rest. `exchange` tells this dump from the previous one.
Framing PlannedDumpFraming(qint32 recordCount, quint32 exchange);
// Maximum of the progress bar: count div 200, at least 1 so the bar can fill.
qint32 TransferBarMaximum(qint32 recordCount);
// Time the line itself needs for `packets` full dump packets with their markers.
qint64 NominalTransferMs(qint32 packets);

enum class StoreOutcome {
    Ignored,    // no transfer is receiving: the packet is dropped
    Stored,     // appended, more packets are expected
    Completed,  // appended, it was the last expected packet
    Overflow,   // it would not fit in the image: not stored, the transfer ends
};

// What the end-of-transfer timer does at its next tick.
enum class EndTick {
    Nothing,    // still receiving
    WriteFile,  // everything arrived: write the image
    Finish,     // written: back to idle
};
EndTick NextEndTick(TransferStage stage);

class TransferAccounting {
public:
    explicit TransferAccounting(qint64 capacity = MemoryImageCapacity);

    // A new transfer of `recordCount` records: forgets the previous image.
    void Start(qint32 recordCount, qint64 nowMs);
    // Appends one delivered payload while receiving.
    StoreOutcome Store(const QByteArray& payload, qint64 nowMs);
    // Receiving ends without all packets (the user keeps what arrived).
    void EndReceiving();
    // The image has been written to its file.
    void MarkWritten();
    // Frees the image once it is safely on disk.
    void Release();

    TransferStage Stage() const { return m_stage; }
    bool Receiving() const { return m_stage == TransferStage::Receiving; }
    // Receiving and nothing has arrived for TransferStallMs (counted from the
    // start when no packet came at all). Packets may still resume.
    bool Stalled(qint64 nowMs) const;
    bool Overflowed() const { return m_overflowed; }

    const QByteArray& Image() const { return m_image; }
    qint64 ByteCount() const { return m_image.size(); }
    qint32 PacketCount() const { return m_packetCount; }
    qint32 PacketsExpected() const { return m_packetsExpected; }
    qint32 RecordCount() const { return m_recordCount; }
    qint64 Capacity() const { return m_capacity; }

    // Whole percentage of the expected packets received (0..100).
    int Percent() const;
    // Estimated time left, from the pace observed so far, or the line's own
    // pace before the first packet.
    qint64 EstimatedMsLeft() const;

private:
    qint64 m_capacity;
    QByteArray m_image;
    TransferStage m_stage = TransferStage::Written;
    qint32 m_recordCount = 0;
    qint32 m_packetCount = 0;
    qint32 m_packetsExpected = 0;
    qint64 m_startMs = 0;
    qint64 m_lastPacketMs = 0;
    bool m_overflowed = false;
};

// "42 % – reste environ 2 min 05 s"
QString TransferProgressText(int percent, qint64 msLeft);
// "Bloqué : 12/8389" (packets received / expected), short enough for the status label
QString TransferStallText(qint32 packets, qint32 expected);
// Details shown beside the bar while stalled.
QString TransferStallDetails(qint64 bytes);
// Byte counts with a space between thousands: "10 066 080".
QString GroupedNumber(qint64 value);

}  // namespace kavorn
