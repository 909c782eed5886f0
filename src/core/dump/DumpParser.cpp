#include "core/dump/DumpParser.h"

#include "core/protocol/SessionTypes.h"

#include <algorithm>

namespace kavorn {

namespace {

const QByteArray Start = dumpStartMarker();
const QByteArray Stop = dumpStopMarker();
constexpr qsizetype MarkerBytes = DumpMarkerBytes;

}  // namespace

DumpParser::DumpParser(DumpPlan plan) : m_plan(plan)
{
}

QByteArrayView DumpParser::view() const
{
    return QByteArrayView(m_buffer.constData() + m_head, m_buffer.size() - m_head);
}

void DumpParser::compact()
{
    if (m_head == 0)
        return;
    if (m_head == m_buffer.size()) {
        m_buffer.clear();
    } else if (m_head >= 65536 && m_head * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_head);
    } else {
        return;
    }
    m_head = 0;
}

void DumpParser::feed(QByteArrayView chunk, DumpPieces& out)
{
    m_buffer.append(chunk.data(), chunk.size());
    m_streamBytes += chunk.size();
    while (step(out, Settle::Nothing)) {
    }
    compact();
}

void DumpParser::settleEndedPackets(DumpPieces& out)
{
    while (step(out, Settle::Boundaries)) {
    }
    compact();
}

void DumpParser::endOfStream(DumpPieces& out)
{
    while (step(out, Settle::Everything)) {
    }
    compact();
}

bool DumpParser::step(DumpPieces& out, Settle settle)
{
    return m_inPacket ? stepInside(out, settle) : stepOutside(out, settle == Settle::Everything);
}

bool DumpParser::stepOutside(DumpPieces& out, bool ended)
{
    const QByteArrayView rest = view();
    const qsizetype at = rest.indexOf(QByteArrayView(Start));
    if (at < 0) {
        // Keep the tail that could still begin a start marker.
        qsizetype keep = ended ? 0 : std::min<qsizetype>(rest.size(), MarkerBytes - 1);
        while (keep > 0 && !QByteArrayView(Start).startsWith(rest.last(keep)))
            --keep;
        const qsizetype stray = rest.size() - keep;
        if (stray > 0) {
            emitStray(out, offsetOfHead(), rest.first(stray).toByteArray());
            m_head += stray;
        }
        return false;
    }
    if (at > 0)
        emitStray(out, offsetOfHead(), rest.first(at).toByteArray());
    m_head += at + MarkerBytes;
    m_inPacket = true;
    m_boundaryScan = 0;
    return true;
}

bool DumpParser::lastPacketAwaitsTheEnd() const
{
    return m_inPacket && m_packets >= m_plan.fullPackets() && view().endsWith(QByteArrayView(Stop));
}

std::vector<qsizetype> DumpParser::plannedLengths() const
{
    if (m_packets == m_plan.fullPackets()) {
        if (m_plan.lastBytes() > 0)
            return {m_plan.lastBytes()};
        return {0, RecordBytes};
    }
    return {FullDumpPacketBytes};
}

qsizetype DumpParser::findBoundary(QByteArrayView body)
{
    for (qsizetype at = body.indexOf(QByteArrayView(Stop), m_boundaryScan); at >= 0;
         at = body.indexOf(QByteArrayView(Stop), at + 1)) {
        if (body.size() < at + 2 * MarkerBytes) {
            m_boundaryScan = at;  // the bytes after it are still to come
            return -1;
        }
        if (body.sliced(at + MarkerBytes, MarkerBytes) == QByteArrayView(Start))
            return at;
    }
    m_boundaryScan = std::max<qsizetype>(0, body.size() - (MarkerBytes - 1));
    return -1;
}

bool DumpParser::realign(DumpPieces& out, qsizetype markerAt)
{
    emitStray(out, offsetOfHead() - MarkerBytes, Start + view().first(markerAt).toByteArray());
    m_head += markerAt + MarkerBytes;
    m_boundaryScan = 0;
    return true;
}

bool DumpParser::stepInside(DumpPieces& out, Settle settle)
{
    const QByteArrayView body = view();
    const std::vector<qsizetype> lengths = plannedLengths();
    // Where the stream shows the next packet beginning: a stop marker
    // followed at once by a start marker. Records cannot hold those six bytes
    // (a time stamp never begins with 96, 97, 98 or 9C).
    const qsizetype boundary = findBoundary(body);

    // The stop marker where the plan puts it. While bytes flow, it is looked
    // for even past a boundary: a packet of the planned length is taken
    // whole whatever its records hold. Once the line is quiet, a boundary
    // before the planned length ends the packet there.
    bool undecided = false;
    for (const qsizetype length : lengths) {
        if (settle != Settle::Nothing && boundary >= 0 && boundary < length)
            break;
        if (body.size() < length + MarkerBytes) {
            undecided = true;
            continue;
        }
        if (body.sliced(length, MarkerBytes) == QByteArrayView(Stop)) {
            emitPacket(out, length, true, true, length + MarkerBytes);
            return true;
        }
    }

    if (boundary >= 0 && (!undecided || settle != Settle::Nothing))
        return endAtBoundary(out, body, lengths, boundary);
    // Until the stream shows where this packet ends, or ends itself, more
    // bytes may change what it is.
    if (settle != Settle::Everything)
        return false;
    return endWithStream(out, body, lengths);
}

bool DumpParser::endAtBoundary(DumpPieces& out, QByteArrayView body, const std::vector<qsizetype>& lengths,
                               qsizetype boundary)
{
    // A start marker repeated just before the packet (noise on the line):
    // the packet has its planned length after the second one.
    for (const qsizetype length : lengths) {
        const qsizetype markerAt = boundary - length - MarkerBytes;
        if (markerAt >= 0 && markerAt < RealignWindow && body.sliced(markerAt, MarkerBytes) == QByteArrayView(Start))
            return realign(out, markerAt);
    }
    emitPacket(out, boundary, false, true, boundary + MarkerBytes);
    return true;
}

bool DumpParser::endWithStream(DumpPieces& out, QByteArrayView body, const std::vector<qsizetype>& lengths)
{
    // The same repetition before a packet that nothing follows.
    for (qsizetype q = body.indexOf(QByteArrayView(Start)); q >= 0 && q < RealignWindow;
         q = body.indexOf(QByteArrayView(Start), q + 1)) {
        for (const qsizetype length : lengths) {
            const qsizetype stopAt = q + MarkerBytes + length;
            if (body.size() >= stopAt + MarkerBytes && body.sliced(stopAt, MarkerBytes) == QByteArrayView(Stop))
                return realign(out, q);
        }
    }
    // The stream ended inside this packet: it ends at the stop marker its
    // bytes end with, or holds every byte left (a stop marker with bytes
    // after it is data).
    if (body.endsWith(QByteArrayView(Stop)))
        emitPacket(out, body.size() - MarkerBytes, false, true, body.size());
    else
        emitPacket(out, body.size(), false, false, body.size());
    return true;
}

void DumpParser::emitPacket(DumpPieces& out, qsizetype length, bool regular, bool terminated, qsizetype consumed)
{
    DumpPacket packet;
    packet.index = m_packets;
    packet.payload = view().first(length).toByteArray();
    packet.offset = offsetOfHead();
    packet.plannedBytes = qint32(plannedLengths().front() == 0 ? 0 : plannedLengths().back());
    packet.regular = regular;
    packet.terminated = terminated;
    out.packets.push_back(std::move(packet));
    ++m_packets;
    m_head += consumed;
    m_inPacket = false;
    m_boundaryScan = 0;
}

void DumpParser::emitStray(DumpPieces& out, qint64 offset, QByteArray bytes)
{
    if (bytes.isEmpty())
        return;
    if (!out.strays.empty()) {
        DumpStray& previous = out.strays.back();
        if (previous.offset + previous.bytes.size() == offset) {
            previous.bytes += bytes;
            return;
        }
    }
    out.strays.push_back({offset, std::move(bytes)});
}

}  // namespace kavorn
