#pragma once
// Cuts the byte stream of a memory dump into its packets, knowing from the
// record count how long each one must be, and accounts for every byte.
//
// On the wire each packet is 96 97 98, a payload, 9A 9B 9C. The stop marker is
// not escaped inside the payload (a bright reading can hold its bytes), so a
// packet ends at its stop marker only where the plan puts it: after 1200 bytes
// (200 records) for every packet but the last, which carries the rest. A
// packet whose stop marker is not at its planned length was damaged on the
// line, or the memory is not what was announced: it ends where the stream
// itself says so, at a stop marker followed at once by the next start marker
// (six bytes no run of records can hold), or at the end of the stream (told
// by the caller). While bytes flow, the planned length is always waited for
// first; once the line is quiet, what the stream shows is settled. A start marker repeated
// just before a packet (noise on the line) is set aside and the packet keeps
// its planned length. Bytes outside every packet are handed out as stray
// bytes; no byte is ever dropped and no time enters the framing, so a pause
// anywhere changes nothing.
//
// Pure state machine: bytes in, packets and stray bytes out. Not thread-safe.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

namespace kavorn {

// The instrument sends its memory in packets of 200 records of 6 bytes.
inline constexpr qint32 RecordsPerDumpPacket = 200;
inline constexpr qint32 RecordBytes = 6;
inline constexpr qint32 FullDumpPacketBytes = RecordsPerDumpPacket * RecordBytes;
// Each of the start marker 96 97 98 and the stop marker 9A 9B 9C.
inline constexpr qint32 DumpMarkerBytes = 3;

// What a dump of `records` records announces: records div 200 full packets,
// then one packet with the rest. A memory that ends on a packet boundary
// ends with an empty packet, or one slot of erased memory (6 bytes).
struct DumpPlan {
    qint32 records = 0;

    qint32 fullPackets() const { return qMax(0, records) / RecordsPerDumpPacket; }
    qint32 packets() const { return fullPackets() + 1; }
    qint32 lastBytes() const { return qMax(0, records) % RecordsPerDumpPacket * RecordBytes; }
    // Payload bytes of the records (the padding slot of an even end aside).
    qint64 recordBytes() const { return qint64(qMax(0, records)) * RecordBytes; }
};

struct DumpPacket {
    qint32 index = 0;  // 0-based, in arrival order
    QByteArray payload;
    qint64 offset = 0;        // stream offset of the first payload byte
    qint32 plannedBytes = 0;  // the length the plan gives this packet
    bool regular = false;     // its stop marker sat exactly at a planned length
    bool terminated = true;   // false: the stream ended before any stop marker
};

struct DumpStray {
    qint64 offset = 0;  // stream offset of the first byte
    QByteArray bytes;
};

struct DumpPieces {
    std::vector<DumpPacket> packets;
    std::vector<DumpStray> strays;

    bool empty() const { return packets.empty() && strays.empty(); }
    void clear()
    {
        packets.clear();
        strays.clear();
    }
};

class DumpParser {
public:
    // A repeated start marker is looked for this far into a packet.
    static constexpr qsizetype RealignWindow = 32;

    explicit DumpParser(DumpPlan plan = {});

    // Frames `chunk`; appends what is settled to `out`, in stream order.
    void feed(QByteArrayView chunk, DumpPieces& out);
    // The line is quiet: packets that the stream shows ended (a stop marker
    // then a start marker) before their planned length are settled now.
    void settleEndedPackets(DumpPieces& out);
    // The stream has ended (the instrument went quiet, the port is gone, the
    // user stopped): what waits is settled now, a packet without its stop
    // marker included. Bytes that come later are framed afresh.
    void endOfStream(DumpPieces& out);

    const DumpPlan& plan() const { return m_plan; }
    qint32 packetCount() const { return m_packets; }
    qint64 streamBytes() const { return m_streamBytes; }
    // Bytes received and not yet handed out (a packet waiting for its end).
    qint64 waitingBytes() const { return m_buffer.size() - m_head; }
    // The packet waiting is the last one planned (or one beyond) and its
    // bytes end with a stop marker: once the line stays quiet, it is a last
    // packet of another length. A full packet that waits may be one the
    // instrument paused inside: nothing tells, so it is not settled by quiet.
    bool lastPacketAwaitsTheEnd() const;

private:
    enum class Settle { Nothing, Boundaries, Everything };
    bool step(DumpPieces& out, Settle settle);
    bool stepOutside(DumpPieces& out, bool ended);
    bool stepInside(DumpPieces& out, Settle settle);
    // The packet being framed ends at the "stop, start" at `boundary`.
    bool endAtBoundary(DumpPieces& out, QByteArrayView body, const std::vector<qsizetype>& lengths, qsizetype boundary);
    // The stream ended inside the packet being framed.
    bool endWithStream(DumpPieces& out, QByteArrayView body, const std::vector<qsizetype>& lengths);
    // First "stop, start" in the packet's bytes, or -1 (the search resumes
    // where it stopped at the next call).
    qsizetype findBoundary(QByteArrayView body);
    // The start marker taken was noise: the packet begins after the one at `markerAt`.
    bool realign(DumpPieces& out, qsizetype markerAt);
    // Lengths the plan accepts for the packet being framed, shortest first.
    std::vector<qsizetype> plannedLengths() const;
    void emitPacket(DumpPieces& out, qsizetype length, bool regular, bool terminated, qsizetype consumed);
    void emitStray(DumpPieces& out, qint64 offset, QByteArray bytes);
    QByteArrayView view() const;
    qint64 offsetOfHead() const { return m_streamBytes - waitingBytes(); }
    void compact();

    DumpPlan m_plan;
    QByteArray m_buffer;
    qsizetype m_head = 0;
    qint64 m_streamBytes = 0;
    bool m_inPacket = false;
    qsizetype m_boundaryScan = 0;  // where the next search for "stop, start" resumes
    qint32 m_packets = 0;
};

}  // namespace kavorn
