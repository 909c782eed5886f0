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

QByteArrayView Framer::pendingView() const
{
    return QByteArrayView(m_pending.constData() + m_head, m_pending.size() - m_head);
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
    const QByteArray& start = m_framing.startString;
    const QByteArray& stop = m_framing.stopString;
    const qsizetype size = m_framing.packetSize;

    for (;;) {
        QByteArrayView view = pendingView();
        if (!m_startSeen) {
            if (!start.isEmpty()) {
                const qsizetype at = view.indexOf(QByteArrayView(start), m_scanFrom);
                if (at < 0) {
                    // Keep only the tail that could still begin a start string.
                    qsizetype keep = std::min<qsizetype>(view.size(), start.size() - 1);
                    while (keep > 0 && !QByteArrayView(start).startsWith(view.last(keep)))
                        --keep;
                    m_head += view.size() - keep;
                    m_scanFrom = 0;
                    break;
                }
                m_head += at + start.size();
                m_startSeen = true;
                m_scanFrom = 0;
                continue;
            }
            if (stop.isEmpty()) {
                // Nothing can ever be framed: hold the bytes in case a framing
                // arrives, within the limit.
                if (view.size() > m_limit) {
                    m_droppedBytes += quint64(view.size() - m_limit);
                    m_head += view.size() - m_limit;
                }
                break;
            }
            m_startSeen = true;
            m_scanFrom = 0;
        }

        if (size > 0) {
            if (view.size() < size || size > m_limit)
                break;  // an oversized body is dropped by the limit below
            out.emplace_back(view.first(size).toByteArray());
            m_head += size;
            m_startSeen = false;
            m_scanFrom = 0;
            continue;
        }
        if (stop.isEmpty())
            break;  // a body that can never end; the limit below drops it
        const qsizetype from = m_scanFrom;
        const qsizetype at = view.indexOf(QByteArrayView(stop), from);
        if (at < 0) {
            m_scanFrom = std::max<qsizetype>(from, view.size() - (stop.size() - 1));
            break;
        }
        if (at > m_limit) {
            // Too long, even though it ended in this read: dropped, as it
            // would have been had it come in smaller reads.
            m_droppedBytes += quint64(at);
            ++m_overflows;
        } else {
            out.emplace_back(view.first(at).toByteArray());
        }
        m_head += at + stop.size();
        m_startSeen = false;
        m_scanFrom = 0;
    }

    if (m_startSeen && pendingSize() > m_limit) {
        m_droppedBytes += quint64(pendingSize());
        ++m_overflows;
        m_head = m_pending.size();
        m_startSeen = false;
        m_scanFrom = 0;
    }
    compact();
}

}  // namespace kavorn
