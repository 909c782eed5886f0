#include "core/link/SerialLink.h"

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
    LinkReader(PortFactory& factory, SharedFraming& framing, std::atomic<quint64>& dropped)
        : factory_(factory), framing_(framing), dropped_(dropped)
    {
    }

    // Packets go to `deliver` with the framing generation they were cut with
    // (called on this thread); `onLost` hears of a vanished port.
    std::function<void(std::vector<QByteArray>&, quint64 generation)> deliver;
    std::function<void(const QString&)> onLost;

    bool open(const QString& name, const PortSettings& settings, QString* path)
    {
        port_ = factory_.create();
        *path = port_->systemPath(name);
        if (!port_->open(name, settings)) {
            port_.reset();
            return false;
        }
        connect(port_.get(), &Port::readyRead, this, &LinkReader::readWaiting);
        // Handled on a later turn, outside the port's own error signal.
        connect(port_.get(), &Port::lost, this, &LinkReader::portLost, Qt::QueuedConnection);
        syncFraming();
        reading_ = true;
        readWaiting();
        return true;
    }

    // Stops taking bytes from the port; writes still go out.
    void stopReading()
    {
        reading_ = false;
        if (port_) {
            disconnect(port_.get(), &Port::readyRead, this, &LinkReader::readWaiting);
            port_->flush(FlushTimeoutMs);
        }
    }

    void closePort()
    {
        reading_ = false;
        if (port_) {
            port_->flush(FlushTimeoutMs);
            port_->close();
            port_.reset();
        }
    }

    void write(const QByteArray& data)
    {
        if (port_ && port_->isOpen())
            port_->write(data);
    }

    std::optional<bool> cts() { return port_ ? port_->cts() : std::optional<bool>(false); }

    void applySettings(const PortSettings& settings)
    {
        if (port_)
            port_->applySettings(settings);
    }

    // Drops every byte received so far: those waiting at the port and a
    // packet in progress. The framing stays.
    void discard()
    {
        if (port_)
            port_->readAll();
        framer_.reset();
    }

    // The framing changed: bytes waiting in the framer may now form packets.
    void reframe()
    {
        if (!reading_)
            return;
        frame({});
    }

private:
    void syncFraming()
    {
        const quint64 generation = framing_.generation.load(std::memory_order_acquire);
        if (generation != seenGeneration_) {
            framer_.setFraming(framing_.get());
            seenGeneration_ = generation;
        }
    }

    void readWaiting()
    {
        if (!reading_ || !port_)
            return;
        const QByteArray chunk = port_->readAll();
        if (!chunk.isEmpty())
            frame(chunk);
    }

    void frame(QByteArrayView chunk)
    {
        syncFraming();
        const quint64 before = framer_.droppedBytes();
        framer_.feed(chunk, packets_);
        if (framer_.droppedBytes() != before)
            dropped_.fetch_add(framer_.droppedBytes() - before, std::memory_order_relaxed);
        handOver();
    }

    void handOver()
    {
        if (!packets_.empty()) {
            deliver(packets_, seenGeneration_);
            packets_.clear();
        }
    }

    void portLost(const QString& reason)
    {
        if (!port_)
            return;
        reading_ = false;
        port_->close();
        port_.reset();
        onLost(reason);
    }

    PortFactory& factory_;
    SharedFraming& framing_;
    std::atomic<quint64>& dropped_;
    std::unique_ptr<Port> port_;
    Framer framer_;
    quint64 seenGeneration_ = ~quint64(0);
    std::vector<QByteArray> packets_;
    bool reading_ = false;
};

struct SerialLink::Impl {
    SerialLink* q;
    std::shared_ptr<PortFactory> factory;

    QString device = QStringLiteral("COM1");
    PortSettings settings;
    SharedFraming framing;
    std::atomic<quint64> dropped{0};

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
    : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
    d->factory = factory ? std::move(factory) : std::make_shared<QtPortFactory>();
}

SerialLink::~SerialLink()
{
    d->destroying = true;
    close();
}

QString SerialLink::device() const
{
    return d->device;
}
void SerialLink::setDevice(const QString& device)
{
    d->device = device;
}

PortSettings SerialLink::settings() const
{
    return d->settings;
}

void SerialLink::setSettings(const PortSettings& settings)
{
    d->settings = settings;
    d->onReader([r = d->reader, settings] { r->applySettings(settings); });
}

Framing SerialLink::framing() const
{
    return d->framing.get();
}

void SerialLink::setFraming(const Framing& framing)
{
    {
        QMutexLocker lock(&d->framing.mutex);
        if (d->framing.framing == framing)
            return;
        d->framing.framing = framing;
        d->framing.generation.fetch_add(1, std::memory_order_release);
    }
    if (d->reader)
        QMetaObject::invokeMethod(
            d->reader, [r = d->reader] { r->reframe(); }, Qt::QueuedConnection);
}

bool SerialLink::packetCutWithCurrentFraming() const
{
    return d->deliveredGeneration == d->framing.generation.load(std::memory_order_acquire);
}

bool SerialLink::isOpen() const
{
    return d->active;
}

void SerialLink::open()
{
    if (d->active)
        close();

    d->thread = new QThread;
    d->thread->setObjectName(QStringLiteral("SerialLinkReader"));
    d->reader = new LinkReader(*d->factory, d->framing, d->dropped);
    d->reader->moveToThread(d->thread);

    const quint64 session = ++d->session;
    const std::shared_ptr<Inbox> box = d->inbox;
    {
        QMutexLocker lock(&box->mutex);
        box->packets.clear();
    }
    d->reader->deliver = [this, box](std::vector<QByteArray>& packets, quint64 generation) {
        QMutexLocker lock(&box->mutex);
        for (QByteArray& p : packets)
            box->packets.push_back({std::move(p), generation});
        if (!box->drainPosted) {
            box->drainPosted = true;
            d->postDrain();
        }
    };
    d->reader->onLost = [this, session](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, session, reason] { d->portLost(session, reason); }, Qt::QueuedConnection);
    };
    // The reader does little work but must never wait long for the processor:
    // whatever the device cannot hold meanwhile would be lost.
    d->thread->start(QThread::TimeCriticalPriority);

    bool opened = false;
    QString path;
    const QString name = d->device;
    const PortSettings settings = d->settings;
    d->onReader([r = d->reader, name, settings, &opened, &path] { opened = r->open(name, settings, &path); });
    if (!opened) {
        d->stopThread();
        throw SerialError((QString::fromLatin1(OpenError) + path).toStdString());
    }
    d->active = true;
}

void SerialLink::close()
{
    if (!d->active || d->closing)
        return;
    d->closing = true;
    d->onReader([r = d->reader] { r->stopReading(); });
    if (!d->destroying && !d->delivering)
        d->drain(true);
    d->stopThread();
    {
        QMutexLocker lock(&d->inbox->mutex);
        d->inbox->packets.clear();
    }
    d->active = false;
    d->closing = false;
}

void SerialLink::discardReceived()
{
    if (!d->active)
        return;
    d->onReader([r = d->reader] { r->discard(); });
    QMutexLocker lock(&d->inbox->mutex);
    d->inbox->packets.clear();
}

void SerialLink::send(const QByteArray& text)
{
    if (d->active)
        d->onReader([r = d->reader, text] { r->write(text); });
}

bool SerialLink::ctsAsserted() const
{
    if (!d->active)
        return false;
    std::optional<bool> cts = false;
    d->onReader([r = d->reader, &cts] { cts = r->cts(); });
    // Pseudo-terminals and some adapters cannot report modem lines: such a
    // port is taken as ready. A port that reports CTS off is not.
    return cts.value_or(true);
}

QStringList SerialLink::availablePorts() const
{
    return d->factory->availablePorts();
}

quint64 SerialLink::droppedBytes() const
{
    return d->dropped.load(std::memory_order_relaxed);
}

}  // namespace kavorn

#include "SerialLink.moc"
