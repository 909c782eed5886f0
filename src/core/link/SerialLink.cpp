#include "core/link/SerialLink.h"

#include "core/base/ObjectNames.h"
#include "core/link/Framer.h"
#include "core/link/Port.h"
#include "core/link/PortQt.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <deque>

namespace kavorn {

namespace {

const char* const OpenError = "Could not open device ";

// Longest time a handler run may hold the GUI thread before the rest of the
// waiting packets are handed over on a later turn of the event loop.
constexpr qint64 DeliverySliceMs = 20;
// Bounds of the waits on the reader thread at close.
constexpr int FlushTimeoutMs = 1000;
constexpr int ThreadStopTimeoutMs = 5000;

}  // namespace

// Framing settings shared by the GUI thread (writer) and the reader.
struct SharedFraming {
    mutable QMutex mutex;
    Framing framing;
    std::atomic<quint64> generation{0};

    Framing get() const
    {
        QMutexLocker lock(&mutex);
        return framing;
    }
};

// The last bytes read, shared by the reader (writer) and the GUI thread.
struct RecentBytes {
    mutable QMutex mutex;
    QByteArray bytes;

    void add(const QByteArray& chunk)
    {
        QMutexLocker lock(&mutex);
        bytes += chunk.right(SerialLink::RecentBytesKept);
        if (bytes.size() > SerialLink::RecentBytesKept)
            bytes.remove(0, bytes.size() - SerialLink::RecentBytesKept);
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        bytes.clear();
    }
    QByteArray get() const
    {
        QMutexLocker lock(&mutex);
        return bytes;
    }
};

// A packet and the framing generation it was cut with.
struct FramedPacket {
    QByteArray bytes;
    quint64 generation = 0;
};

// Packets framed by the reader and not yet handed over.
struct Inbox {
    QMutex mutex;
    std::deque<FramedPacket> packets;
    bool drainPosted = false;
};

// Owns the port on the reader thread: reads as bytes arrive, frames them and
// passes the packets to the GUI thread. Every member runs on the reader thread.
class LinkReader : public QObject {
    Q_OBJECT
public:
    LinkReader(PortFactory& factory, SharedFraming& framing, std::atomic<quint64>& dropped, RecentBytes& recent,
               std::atomic<int>& holdMs)
        : m_factory(factory), m_framing(framing), m_dropped(dropped), m_recent(recent), m_holdMs(holdMs)
    {
        m_holdTimer.setSingleShot(true);
        m_holdTimer.setTimerType(Qt::PreciseTimer);
        connect(&m_holdTimer, &QTimer::timeout, this, &LinkReader::handOverNow);
    }

    // Packets go to `deliver` with the framing generation they were cut with
    // (called on this thread); `onLost` hears of a vanished port.
    std::function<void(std::vector<QByteArray>&, quint64 generation)> deliver;
    std::function<void(const QString&)> onLost;

    bool open(const QString& name, const PortSettings& settings, QString* path)
    {
        m_port = m_factory.create();
        *path = m_port->systemPath(name);
        if (!m_port->open(name, settings)) {
            m_port.reset();
            return false;
        }
        connect(m_port.get(), &Port::readyRead, this, &LinkReader::readWaiting);
        // Handled on a later turn, outside the port's own error signal.
        connect(m_port.get(), &Port::lost, this, &LinkReader::portLost, Qt::QueuedConnection);
        syncFraming();
        m_reading = true;
        readWaiting();
        return true;
    }

    // Stops taking bytes from the port; writes still go out. Packets held
    // back are handed over.
    void stopReading()
    {
        handOverNow();
        m_reading = false;
        if (m_port) {
            disconnect(m_port.get(), &Port::readyRead, this, &LinkReader::readWaiting);
            m_port->flush(FlushTimeoutMs);
        }
    }

    void closePort()
    {
        m_reading = false;
        m_holdTimer.stop();  // on this thread, before the reader is deleted from another
        if (m_port) {
            m_port->flush(FlushTimeoutMs);
            m_port->close();
            m_port.reset();
        }
    }

    void write(const QByteArray& data)
    {
        if (m_port && m_port->isOpen())
            m_port->write(data);
    }

    std::optional<bool> cts() { return m_port ? m_port->cts() : std::optional<bool>(false); }

    void applySettings(const PortSettings& settings)
    {
        if (m_port)
            m_port->applySettings(settings);
    }

    // Drops every byte received so far: those waiting at the port and a
    // packet in progress. The framing stays.
    void discard()
    {
        if (m_port)
            m_port->readAll();
        m_framer.reset();
        m_recent.clear();
        m_packets.clear();
        m_holdTimer.stop();
    }

    // Hands over the packets held back now.
    void handOverHeld() { handOverNow(); }

    // The framing changed: bytes waiting in the framer may now form packets.
    void reframe()
    {
        if (!m_reading)
            return;
        frame({});
    }

private:
    void syncFraming()
    {
        const quint64 generation = m_framing.generation.load(std::memory_order_acquire);
        if (generation != m_seenGeneration) {
            handOverNow();  // cut with the framing that ends here
            m_framer.setFraming(m_framing.get());
            m_seenGeneration = generation;
        }
    }

    void readWaiting()
    {
        if (!m_reading || !m_port)
            return;
        const QByteArray chunk = m_port->readAll();
        if (chunk.isEmpty())
            return;
        m_recent.add(chunk);
        frame(chunk);
    }

    void frame(QByteArrayView chunk)
    {
        syncFraming();
        const quint64 before = m_framer.droppedBytes();
        m_framer.feed(chunk, m_packets);
        if (m_framer.droppedBytes() != before)
            m_dropped.fetch_add(m_framer.droppedBytes() - before, std::memory_order_relaxed);
        handOver();
    }

    void handOver()
    {
        const int hold = m_holdMs.load(std::memory_order_relaxed);
        if (hold <= 0)
            handOverNow();
        else if (!m_packets.empty() && !m_holdTimer.isActive())
            m_holdTimer.start(hold);
    }

    void handOverNow()
    {
        m_holdTimer.stop();
        if (!m_packets.empty()) {
            deliver(m_packets, m_seenGeneration);
            m_packets.clear();
        }
    }

    void portLost(const QString& reason)
    {
        if (!m_port)
            return;
        m_reading = false;
        m_port->close();
        m_port.reset();
        onLost(reason);
    }

    PortFactory& m_factory;
    SharedFraming& m_framing;
    std::atomic<quint64>& m_dropped;
    RecentBytes& m_recent;
    std::unique_ptr<Port> m_port;
    Framer m_framer;
    quint64 m_seenGeneration = ~quint64(0);
    std::atomic<int>& m_holdMs;
    QTimer m_holdTimer{this};  // packets framed are held back until it fires (moves with the reader)
    std::vector<QByteArray> m_packets;
    bool m_reading = false;
};

struct SerialLink::Impl {
    SerialLink* q;
    std::shared_ptr<PortFactory> factory;

    QString device = QStringLiteral("COM1");
    PortSettings settings;
    SharedFraming framing;
    std::atomic<quint64> dropped{0};
    RecentBytes recent;
    std::atomic<int> holdMs{0};

    bool active = false;
    bool closing = false;
    bool destroying = false;
    bool delivering = false;
    // Framing generation of the packet being handed over.
    quint64 deliveredGeneration = 0;
    quint64 session = 0;

    QThread* thread = nullptr;
    LinkReader* reader = nullptr;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();

    // Runs `f` on the reader thread and waits for it.
    template <typename F>
    void onReader(F&& f)
    {
        if (!reader)
            return;
        QMetaObject::invokeMethod(reader, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    void stopThread()
    {
        if (!thread)
            return;
        onReader([r = reader] { r->closePort(); });
        thread->quit();
        if (!thread->wait(ThreadStopTimeoutMs))
            qWarning("kavorn: the serial reader thread did not stop in time");
        delete reader;
        reader = nullptr;
        delete thread;
        thread = nullptr;
    }

    void postDrain()
    {
        QMetaObject::invokeMethod(
            q, [this] { drain(false); }, Qt::QueuedConnection);
    }

    // Hands waiting packets over, one at a time. `all`: until none is
    // left; otherwise for one slice of time, then again on a later turn.
    void drain(bool all)
    {
        if (delivering)
            return;  // a handler is running (perhaps in a nested event loop)
        delivering = true;
        QElapsedTimer slice;
        slice.start();
        const std::shared_ptr<Inbox> box = inbox;
        for (;;) {
            FramedPacket packet;
            {
                QMutexLocker lock(&box->mutex);
                if (box->packets.empty()) {
                    box->drainPosted = false;
                    break;
                }
                if (!all && slice.elapsed() >= DeliverySliceMs) {
                    postDrain();  // drainPosted stays set
                    break;
                }
                packet = std::move(box->packets.front());
                box->packets.pop_front();
            }
            if (!active)
                continue;  // closed from a handler: the rest is dropped
            deliveredGeneration = packet.generation;
            emit q->packetReceived(packet.bytes);
        }
        delivering = false;
    }

    void portLost(quint64 lostSession, const QString& reason)
    {
        if (lostSession != session || !active || closing)
            return;
        if (delivering) {
            // A handler holds a nested event loop; come back when it is done.
            QTimer::singleShot(20, q, [this, lostSession, reason] { portLost(lostSession, reason); });
            return;
        }
        const QString name = device;
        q->close();
        if (!reason.isEmpty())
            qWarning("kavorn: serial port %s lost: %s", qPrintable(name), qPrintable(reason));
        // The owner first learns that the link is down, then tells the user.
        emit q->portLost();
        emit q->errorReported(
            QStringLiteral("Le port série « %1 » a disparu : la liaison avec le photomètre est fermée. "
                           "Vérifiez le câble puis reconnectez le photomètre.")
                .arg(name));
    }
};

SerialLink::SerialLink(std::shared_ptr<PortFactory> factory, QObject* parent)
    : QObject(parent), m_d(std::make_unique<Impl>())
{
    m_d->q = this;
    m_d->factory = factory ? std::move(factory) : std::make_shared<QtPortFactory>();
}

SerialLink::~SerialLink()
{
    m_d->destroying = true;
    close();
}

QString SerialLink::device() const
{
    return m_d->device;
}
void SerialLink::setDevice(const QString& device)
{
    m_d->device = device;
}

PortSettings SerialLink::settings() const
{
    return m_d->settings;
}

void SerialLink::setSettings(const PortSettings& settings)
{
    m_d->settings = settings;
    m_d->onReader([r = m_d->reader, settings] { r->applySettings(settings); });
}

Framing SerialLink::framing() const
{
    return m_d->framing.get();
}

void SerialLink::setFraming(const Framing& framing)
{
    {
        QMutexLocker lock(&m_d->framing.mutex);
        if (m_d->framing.framing == framing)
            return;
        m_d->framing.framing = framing;
        m_d->framing.generation.fetch_add(1, std::memory_order_release);
    }
    if (m_d->reader)
        QMetaObject::invokeMethod(
            m_d->reader, [r = m_d->reader] { r->reframe(); }, Qt::QueuedConnection);
}

void SerialLink::setDeliveryHoldMs(int ms)
{
    const int before = m_d->holdMs.exchange(ms);
    // Packets held for longer than now asked go at once.
    if (ms < before && m_d->reader)
        QMetaObject::invokeMethod(
            m_d->reader, [r = m_d->reader] { r->handOverHeld(); }, Qt::QueuedConnection);
}

bool SerialLink::packetCutWithCurrentFraming() const
{
    return m_d->deliveredGeneration == m_d->framing.generation.load(std::memory_order_acquire);
}

bool SerialLink::isOpen() const
{
    return m_d->active;
}

Result<> SerialLink::open()
{
    if (m_d->active)
        close();

    m_d->thread = new QThread;
    m_d->thread->setObjectName(names::SerialLinkReader);
    m_d->recent.clear();
    m_d->reader = new LinkReader(*m_d->factory, m_d->framing, m_d->dropped, m_d->recent, m_d->holdMs);
    m_d->reader->moveToThread(m_d->thread);

    const quint64 session = ++m_d->session;
    const std::shared_ptr<Inbox> box = m_d->inbox;
    {
        QMutexLocker lock(&box->mutex);
        box->packets.clear();
    }
    m_d->reader->deliver = [this, box](std::vector<QByteArray>& packets, quint64 generation) {
        QMutexLocker lock(&box->mutex);
        for (QByteArray& p : packets)
            box->packets.push_back({std::move(p), generation});
        if (!box->drainPosted) {
            box->drainPosted = true;
            m_d->postDrain();
        }
    };
    m_d->reader->onLost = [this, session](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, session, reason] { m_d->portLost(session, reason); }, Qt::QueuedConnection);
    };
    // The reader does little work but must never wait long for the processor:
    // whatever the device cannot hold meanwhile would be lost.
    m_d->thread->start(QThread::TimeCriticalPriority);

    bool opened = false;
    QString path;
    const QString name = m_d->device;
    const PortSettings settings = m_d->settings;
    m_d->onReader([r = m_d->reader, name, settings, &opened, &path] { opened = r->open(name, settings, &path); });
    if (!opened) {
        m_d->stopThread();
        return failure(QString::fromLatin1(OpenError) + path);
    }
    m_d->active = true;
    return {};
}

void SerialLink::close()
{
    if (!m_d->active || m_d->closing)
        return;
    m_d->closing = true;
    m_d->onReader([r = m_d->reader] { r->stopReading(); });
    if (!m_d->destroying && !m_d->delivering)
        m_d->drain(true);
    m_d->stopThread();
    {
        QMutexLocker lock(&m_d->inbox->mutex);
        m_d->inbox->packets.clear();
    }
    m_d->active = false;
    m_d->closing = false;
}

void SerialLink::discardReceived()
{
    if (!m_d->active)
        return;
    m_d->onReader([r = m_d->reader] { r->discard(); });
    QMutexLocker lock(&m_d->inbox->mutex);
    m_d->inbox->packets.clear();
}

void SerialLink::send(const QByteArray& text)
{
    if (m_d->active)
        m_d->onReader([r = m_d->reader, text] { r->write(text); });
}

bool SerialLink::ctsAsserted() const
{
    if (!m_d->active)
        return false;
    std::optional<bool> cts = false;
    m_d->onReader([r = m_d->reader, &cts] { cts = r->cts(); });
    // Pseudo-terminals and some adapters cannot report modem lines: such a
    // port is taken as ready. A port that reports CTS off is not.
    return cts.value_or(true);
}

QStringList SerialLink::availablePorts() const
{
    return m_d->factory->availablePorts();
}

quint64 SerialLink::droppedBytes() const
{
    return m_d->dropped.load(std::memory_order_relaxed);
}

QByteArray SerialLink::recentBytes() const
{
    return m_d->recent.get();
}

}  // namespace kavorn

#include "SerialLink.moc"
