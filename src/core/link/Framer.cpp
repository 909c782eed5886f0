#include "core/link/Framer.h"

#include <algorithm>

namespace kavorn {

Framer::Framer(qsizetype pendingLimit) : limit_(std::max<qsizetype>(pendingLimit, 1))
{
}

void Framer::setFraming(const Framing& framing)
{
    if (framing == framing_)
        return;
    framing_ = framing;
    // A body collected under the old framing cannot be trusted under the new
    // one; keep its bytes, they may hold the new start string.
    startSeen_ = false;
    scanFrom_ = 0;
    if (framing_.WholeStream) {
        pending_.clear();
        head_ = 0;
    }
}

void Framer::reset()
{
    pending_.clear();
    head_ = 0;
    scanFrom_ = 0;
    startSeen_ = false;
}

QByteArrayView Framer::pendingView() const
{
    return QByteArrayView(pending_.constData() + head_, pending_.size() - head_);
}

void Framer::compact()
{
    if (head_ == 0)
        return;
    if (head_ == pending_.size()) {
        pending_.clear();
    } else if (head_ >= 4096 && head_ * 2 >= pending_.size()) {
        pending_.remove(0, head_);
    } else {
        return;
    }
    head_ = 0;
}

std::vector<QByteArray> Framer::feed(QByteArrayView chunk)
{
    std::vector<QByteArray> out;
    feed(chunk, out);
    return out;
}

void Framer::feed(QByteArrayView chunk, std::vector<QByteArray>& out)
{
    if (framing_.WholeStream) {
        if (!chunk.isEmpty())
            out.emplace_back(chunk.toByteArray());
        return;
    }
    pending_.append(chunk.data(), chunk.size());
    const QByteArray& start = framing_.StartString;
    const QByteArray& stop = framing_.StopString;
    const qsizetype size = framing_.PacketSize;

    for (;;) {
        QByteArrayView view = pendingView();
        if (!startSeen_) {
            if (!start.isEmpty()) {
                const qsizetype at = view.indexOf(QByteArrayView(start), scanFrom_);
                if (at < 0) {
                    // Keep only the tail that could still begin a start string.
                    qsizetype keep = std::min<qsizetype>(view.size(), start.size() - 1);
                    while (keep > 0 && !QByteArrayView(start).startsWith(view.last(keep)))
                        --keep;
                    head_ += view.size() - keep;
                    scanFrom_ = 0;
                    break;
                }
                head_ += at + start.size();
                startSeen_ = true;
                scanFrom_ = 0;
                continue;
            }
            if (stop.isEmpty()) {
                // Nothing can ever be framed: hold the bytes in case a framing
                // arrives, within the limit.
                if (view.size() > limit_) {
                    droppedBytes_ += quint64(view.size() - limit_);
                    head_ += view.size() - limit_;
                }
                break;
            }
            startSeen_ = true;
            scanFrom_ = 0;
        }

        if (size > 0) {
            if (view.size() < size || size > limit_)
                break;  // an oversized body is dropped by the limit below
            out.emplace_back(view.first(size).toByteArray());
            head_ += size;
            startSeen_ = false;
            scanFrom_ = 0;
            continue;
        }
        if (stop.isEmpty())
            break;  // a body that can never end; the limit below drops it
        const qsizetype from = scanFrom_;
        const qsizetype at = view.indexOf(QByteArrayView(stop), from);
        if (at < 0) {
            scanFrom_ = std::max<qsizetype>(from, view.size() - (stop.size() - 1));
            break;
        }
        if (at > limit_) {
            // Too long, even though it ended in this read: dropped, as it
            // would have been had it come in smaller reads.
            droppedBytes_ += quint64(at);
            ++overflows_;
        } else {
            out.emplace_back(view.first(at).toByteArray());
        }
        head_ += at + stop.size();
        startSeen_ = false;
        scanFrom_ = 0;
    }

    if (startSeen_ && pendingSize() > limit_) {
        droppedBytes_ += quint64(pendingSize());
        ++overflows_;
        head_ = pending_.size();
        startSeen_ = false;
        scanFrom_ = 0;
    }
    compact();
}

}  // namespace kavorn
