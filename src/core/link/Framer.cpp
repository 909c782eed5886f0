#include "core/link/Framer.h"

#include <algorithm>

namespace kavorn {

Framer::Framer(qsizetype pendingLimit) : m_limit(std::max<qsizetype>(pendingLimit, 1))
{
}

void Framer::setFraming(const Framing& framing)
{
    if (framing == m_framing)
        return;
    m_framing = framing;
    // A body collected under the old framing cannot be trusted under the new
    // one; keep its bytes, they may hold the new start string.
    m_startSeen = false;
    m_scanFrom = 0;
    if (m_framing.wholeStream) {
        m_pending.clear();
        m_head = 0;
    }
}

void Framer::reset()
{
    m_pending.clear();
    m_head = 0;
    m_scanFrom = 0;
    m_startSeen = false;
}

void Framer::compact()
{
    if (m_head == 0)
        return;
    if (m_head == m_pending.size()) {
        m_pending.clear();
    } else if (m_head >= 4096 && m_head * 2 >= m_pending.size()) {
        m_pending.remove(0, m_head);
    } else {
        return;
    }
    m_head = 0;
}

std::vector<QByteArray> Framer::feed(QByteArrayView chunk)
{
    std::vector<QByteArray> out;
    feed(chunk, out);
    return out;
}

void Framer::feed(QByteArrayView chunk, std::vector<QByteArray>& out)
{
    if (m_framing.wholeStream) {
        if (!chunk.isEmpty())
            out.emplace_back(chunk.toByteArray());
        return;
    }
    m_pending.append(chunk.data(), chunk.size());
    while (m_startSeen ? takeBody(out) : findStart()) {
    }
    dropOverlongBody();
    compact();
}

bool Framer::findStart()
{
    const QByteArray& start = m_framing.startString;
    if (start.isEmpty()) {
        if (m_framing.stopString.isEmpty()) {
            holdUnframable();
            return false;
        }
        beginBody();
        return true;
    }
    const QByteArrayView view = pendingView();
    const qsizetype at = view.indexOf(QByteArrayView(start), m_scanFrom);
    if (at < 0) {
        keepPossibleStart();
        return false;
    }
    m_head += at + start.size();
    beginBody();
    return true;
}

void Framer::keepPossibleStart()
{
    const QByteArrayView start(m_framing.startString);
    const QByteArrayView view = pendingView();
    qsizetype keep = std::min<qsizetype>(view.size(), start.size() - 1);
    while (keep > 0 && !start.startsWith(view.last(keep)))
        --keep;
    m_head += view.size() - keep;
    m_scanFrom = 0;
}

void Framer::holdUnframable()
{
    // Nothing can ever be framed: hold the bytes in case a framing arrives,
    // within the limit.
    const qsizetype held = pendingSize();
    if (held > m_limit) {
        m_droppedBytes += quint64(held - m_limit);
        m_head += held - m_limit;
    }
}

bool Framer::takeBody(std::vector<QByteArray>& out)
{
    return m_framing.packetSize > 0 ? takeSizedBody(out) : takeStoppedBody(out);
}

bool Framer::takeSizedBody(std::vector<QByteArray>& out)
{
    const qsizetype size = m_framing.packetSize;
    if (m_framing.skipStartRun && !m_framing.startString.isEmpty()) {
        // The run of start bytes goes on: the body begins after it.
        const char runByte = m_framing.startString.back();
        while (pendingSize() > 0 && m_pending.at(m_head) == runByte)
            ++m_head;
    }
    const QByteArrayView view = pendingView();
    if (view.size() < size || size > m_limit)
        return false;  // an oversized body is dropped by dropOverlongBody()
    out.emplace_back(view.first(size).toByteArray());
    endBody(size);
    return true;
}

bool Framer::takeStoppedBody(std::vector<QByteArray>& out)
{
    const QByteArray& stop = m_framing.stopString;
    if (stop.isEmpty())
        return false;  // a body that can never end; dropOverlongBody() drops it
    const QByteArrayView view = pendingView();
    const qsizetype from = m_scanFrom;
    const qsizetype at = view.indexOf(QByteArrayView(stop), from);
    if (at < 0) {
        m_scanFrom = std::max<qsizetype>(from, view.size() - (stop.size() - 1));
        return false;
    }
    if (at > m_limit) {
        // Too long, even though it ended in this read: dropped, as it would
        // have been had it come in smaller reads.
        m_droppedBytes += quint64(at);
        ++m_overflows;
    } else {
        out.emplace_back(view.first(at).toByteArray());
    }
    endBody(at + stop.size());
    return true;
}

void Framer::dropOverlongBody()
{
    if (!m_startSeen || pendingSize() <= m_limit)
        return;
    m_droppedBytes += quint64(pendingSize());
    ++m_overflows;
    m_head = m_pending.size();
    m_startSeen = false;
    m_scanFrom = 0;
}

}  // namespace kavorn
