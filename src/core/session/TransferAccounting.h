#pragma once
// Accounting of a memory dump: the image of the instrument's memory built from
// the dump packets in arrival order, the packet counts, the number of packets
// that completes the dump, the stage of the transfer, the bound on the image,
// the packets the instrument sends beyond those it announced, whether the
// image reached a file, stall detection and the estimate of the time left. Times are given by the
// caller in milliseconds of a monotonic clock, so the logic runs without a
// window and without waiting.

#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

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
    Surplus,    // after the last expected packet: counted, not stored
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
    // Appends one delivered payload while receiving. Once every expected
    // packet has arrived, further payloads are counted as surplus until the
    // next Start: the dump was longer than announced.
    StoreOutcome Store(const QByteArray& payload, qint64 nowMs);
    // Receiving ends without all packets (the user keeps what arrived).
    void EndReceiving();
    // Receiving is over: the image is being written, or given up.
    void MarkWritten();
    // The image is safely in a file.
    void MarkSaved() { m_saved = true; }
    // Frees the image once it is safely on disk.
    void Release();

    TransferStage Stage() const { return m_stage; }
    bool Receiving() const { return m_stage == TransferStage::Receiving; }
    // Receiving and nothing has arrived for TransferStallMs (counted from the
    // start when no packet came at all). Packets may still resume.
    bool Stalled(qint64 nowMs) const;
    bool Overflowed() const { return m_overflowed; }
    // Every expected packet arrived, and nothing more.
    bool Complete() const { return m_completed && m_surplusPackets == 0; }
    bool Saved() const { return m_saved; }
    qint32 SurplusPackets() const { return m_surplusPackets; }
    qint64 SurplusBytes() const { return m_surplusBytes; }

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
    bool m_completed = false;
    bool m_saved = false;
    qint32 m_surplusPackets = 0;
    qint64 m_surplusBytes = 0;
};

// "42 % – reste environ 2 min 05 s"
QString TransferProgressText(int percent, qint64 msLeft);
// "Bloqué : 12/8389" (packets received / expected), short enough for the status label
QString TransferStallText(qint32 packets, qint32 expected);
// Details shown beside the bar while stalled.
QString TransferStallDetails(qint64 bytes);
// Why erasing the instrument's memory would lose measurements, or an empty
// text when it would not. `savedRecords`: the record count held by a
// complete dump of this connection that reached a file; `surplusBytes`: what
// the last dump of this connection sent beyond its announced packets;
// `reportedRecords`: the count the instrument reports now (unknown when no
// status was read since the connection). An empty memory loses nothing.
QString EraseWarningText(std::optional<qint32> savedRecords, qint64 surplusBytes,
                         std::optional<qint32> reportedRecords);
// Byte counts with a space between thousands: "10 066 080".
QString GroupedNumber(qint64 value);

}  // namespace kavorn
