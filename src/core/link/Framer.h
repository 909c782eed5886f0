#pragma once
// Cuts the bytes received from the instrument into packets.
//
// A packet begins after the start string and ends at the stop string
// (PacketSize 0) or after PacketSize bytes (PacketSize > 0). The markers are
// never part of a packet; bytes outside packets are dropped. With an empty
// start string a packet begins at once when a stop string is set; with both
// strings empty nothing is ever framed.
//
// A framing may carry the lengths of the packets to come (PacketPlan): a
// stop string inside such a packet is then taken as payload. A packet that
// comes shorter than announced ends at its first stop string once the reader
// finds the line quiet (settle()).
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
    const Framing& framing() const { return framing_; }

    // Frames `chunk` and appends each complete packet to `out`, in order.
    void feed(QByteArrayView chunk, std::vector<QByteArray>& out);
    std::vector<QByteArray> feed(QByteArrayView chunk);

    // The line has been quiet: a packet of the framing's plan that came
    // shorter than announced (an instrument that cuts its memory otherwise)
    // ends at its first stop string. Appends what that frames to `out`.
    void settle(std::vector<QByteArray>& out);
    // A packet of the plan is in progress and may be one that settle() ends.
    bool awaitsPlannedLength() const;

    // Forgets every byte not yet framed (a new connection).
    void reset();

    bool startSeen() const { return startSeen_; }
    qsizetype pendingSize() const { return pending_.size() - head_; }
    // Bytes of packets dropped because they outgrew the limit, and how often.
    quint64 droppedBytes() const { return droppedBytes_; }
    quint64 overflowCount() const { return overflows_; }

private:
    void compact();
    QByteArrayView pendingView() const;

    Framing framing_;
    qsizetype limit_;
    QByteArray pending_;
    qsizetype head_ = 0;      // bytes before head_ are consumed
    qsizetype scanFrom_ = 0;  // offset from head_ where the next marker search starts
    bool startSeen_ = false;
    qint32 planned_ = 0;      // packets framed under the framing's plan
    bool settling_ = false;
    quint64 droppedBytes_ = 0;
    quint64 overflows_ = 0;
};

}  // namespace kavorn
