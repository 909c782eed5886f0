#pragma once
// Cuts the bytes received from the instrument into packets.
//
// A packet begins after the start string and ends at the stop string
// (packetSize 0) or after packetSize bytes (packetSize > 0; with the
// framing's skipStartRun, bytes equal to the start string's last byte are
// skipped before the body begins). The markers are
// never part of a packet; bytes outside packets are dropped. With an empty
// start string a packet begins at once when a stop string is set; with both
// strings empty nothing is ever framed.
//
// A whole-stream framing hands every chunk over as it comes, untouched; bytes
// left from the framing before are no part of that stream and are forgotten.
//
// Every packet complete in the buffer is framed at once. While no start string
// has been seen only the last bytes that could still begin one are kept, so a
// start string split over any number of chunks is found. A packet in progress
// may grow to PendingLimit bytes; past that it is dropped (the bytes are
// counted) and framing resumes at the next start string.
//
// Not thread-safe: one reader feeds it.

#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace kavorn {

class Framer {
public:
    static constexpr qsizetype DefaultPendingLimit = qsizetype(1) << 20;  // 1 MiB

    explicit Framer(qsizetype pendingLimit = DefaultPendingLimit);

    // A framing that differs from the current one applies to every byte not yet
    // framed: a packet in progress is abandoned and its bytes are searched again
    // for the new start string. Setting the same framing again changes nothing.
    void setFraming(const Framing& framing);
    const Framing& framing() const { return m_framing; }

    // Frames `chunk` and appends each complete packet to `out`, in order.
    void feed(QByteArrayView chunk, std::vector<QByteArray>& out);
    std::vector<QByteArray> feed(QByteArrayView chunk);

    // Forgets every byte not yet framed (a new connection).
    void reset();

    bool startSeen() const { return m_startSeen; }
    qsizetype pendingSize() const { return m_pending.size() - m_head; }
    // Bytes of packets dropped because they outgrew the limit, and how often.
    quint64 droppedBytes() const { return m_droppedBytes; }
    quint64 overflowCount() const { return m_overflows; }

private:
    // The steps of feed(). Those that return a bool say whether framing can
    // go on with the bytes pending.
    // Looks for the start string; past it, a body begins.
    bool findStart();
    // No start string in the pending bytes: keeps only the tail that could
    // still begin one.
    void keepPossibleStart();
    // With neither marker set: keeps the last bytes, up to the limit.
    void holdUnframable();
    // Frames the body begun, when it is complete, by its size or its stop string.
    bool takeBody(std::vector<QByteArray>& out);
    bool takeSizedBody(std::vector<QByteArray>& out);
    bool takeStoppedBody(std::vector<QByteArray>& out);
    void beginBody()
    {
        m_startSeen = true;
        m_scanFrom = 0;
    }
    // Consumes the body and its stop string; the next start string is looked for.
    void endBody(qsizetype consumed)
    {
        m_head += consumed;
        m_startSeen = false;
        m_scanFrom = 0;
    }
    // A body in progress that outgrew the limit is dropped and counted.
    void dropOverlongBody();
    void compact();
    QByteArrayView pendingView() const { return QByteArrayView(m_pending.constData() + m_head, pendingSize()); }

    Framing m_framing;
    qsizetype m_limit;
    QByteArray m_pending;
    qsizetype m_head = 0;      // bytes before head_ are consumed
    qsizetype m_scanFrom = 0;  // offset from head_ where the next marker search starts
    bool m_startSeen = false;
    quint64 m_droppedBytes = 0;
    quint64 m_overflows = 0;
};

}  // namespace kavorn
