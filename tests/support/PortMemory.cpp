/*
 * Stands in for serial ports in memory, so that a test can play the device at the other end. The
 * test injects bytes into a line, which queues an announcement on the attached port; the port then
 * signals readyRead and its reader takes the bytes with readAll(). Writes go the other way: the
 * line records them and may pass them to a responder, whose reply is injected back. A line's state
 * is shared by both ends under its mutex, and the factory must already hold a line of that name
 * before a port can open it.
 */
#include "support/PortMemory.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>

namespace kavorn {

// ---- MemoryLine ------------------------------------------------------------

void MemoryLine::inject(QByteArrayView bytes)
{
    QMutexLocker lock(&m_mutex);
    if (!m_port || bytes.isEmpty())
        return;
    m_inbound.append(bytes.data(), bytes.size());
    // Queued, so the reader runs on the port's thread after the lock is released; readAll() comes
    // back for the same lock through takeInbound(). One read may take the bytes of several
    // injections, leaving later announcements with nothing to read.
    QMetaObject::invokeMethod(m_port, &MemoryPort::announce, Qt::QueuedConnection);
}

// Must be called from a thread other than the port's, whose event loop must be running: a blocking
// queued call to one's own thread deadlocks.
void MemoryLine::waitForReader()
{
    QPointer<MemoryPort> port;
    {
        QMutexLocker lock(&m_mutex);
        port = m_port;
    }
    // Queued behind the announcements, on the port's own thread; the lock is
    // not held, as the reader takes the bytes through it.
    if (port)
        QMetaObject::invokeMethod(
            port, [] {}, Qt::BlockingQueuedConnection);
}

QByteArray MemoryLine::written() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

QByteArray MemoryLine::takeWritten()
{
    QMutexLocker lock(&m_mutex);
    // Read and cleared under one lock, so a write arriving in between is not lost.
    return std::exchange(m_written, QByteArray());
}

void MemoryLine::setResponder(std::function<QByteArray(const QByteArray&)> responder)
{
    QMutexLocker lock(&m_mutex);
    m_responder = std::move(responder);
}

void MemoryLine::setCts(std::optional<bool> cts)
{
    QMutexLocker lock(&m_mutex);
    m_cts = cts;
}

// The port stays attached until its own thread runs announceLost(), so isOpen() can still be true
// just after this call. Opening fails until reappear(), which does not reattach anything.
void MemoryLine::vanish()
{
    QMutexLocker lock(&m_mutex);
    m_present = false;
    m_inbound.clear();
    if (m_port)
        QMetaObject::invokeMethod(m_port, &MemoryPort::announceLost, Qt::QueuedConnection);
}

void MemoryLine::reappear()
{
    QMutexLocker lock(&m_mutex);
    m_present = true;
}

bool MemoryLine::isOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_port != nullptr;
}

int MemoryLine::openCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_openCount;
}

PortSettings MemoryLine::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

bool MemoryLine::attach(MemoryPort* port, const PortSettings& settings)
{
    QMutexLocker lock(&m_mutex);
    if (!m_present || (m_port && m_port != port))
        return false;  // gone, or already open elsewhere (ports are exclusive)
    m_port = port;
    m_inbound.clear();
    m_settings = settings;
    ++m_openCount;
    return true;
}

void MemoryLine::detach(MemoryPort* port)
{
    QMutexLocker lock(&m_mutex);
    if (m_port == port) {
        m_port = nullptr;
        m_inbound.clear();
    }
}

QByteArray MemoryLine::takeInbound(MemoryPort* port)
{
    QMutexLocker lock(&m_mutex);
    if (m_port != port)
        return {};
    return std::exchange(m_inbound, QByteArray());
}

void MemoryLine::received(MemoryPort* port, QByteArrayView data)
{
    std::function<QByteArray(const QByteArray&)> responder;
    {
        QMutexLocker lock(&m_mutex);
        if (m_port != port)
            return;
        m_written.append(data.data(), data.size());
        responder = m_responder;
    }
    // Called without the lock, since inject() takes it and the responder may use the line too. It
    // sees this write's bytes only: a command written in two parts makes two calls.
    if (responder) {
        const QByteArray reply = responder(data.toByteArray());
        if (!reply.isEmpty())
            inject(reply);
    }
}

std::optional<bool> MemoryLine::cts() const
{
    QMutexLocker lock(&m_mutex);
    return m_cts;
}

void MemoryLine::storeSettings(const PortSettings& settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

// ---- MemoryPortFactory -----------------------------------------------------

std::shared_ptr<MemoryLine> MemoryPortFactory::line(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    auto& slot = m_lines[name];
    if (!slot)
        slot = std::make_shared<MemoryLine>();
    return slot;
}

// Unlike line(), creates nothing, so opening an unknown name fails.
std::shared_ptr<MemoryLine> MemoryPortFactory::find(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_lines.find(name);
    return it == m_lines.end() ? nullptr : it->second;
}

std::unique_ptr<Port> MemoryPortFactory::create()
{
    return std::make_unique<MemoryPort>(this);
}

QStringList MemoryPortFactory::availablePorts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const auto& entry : m_lines)
        names << entry.first;
    return names;
}

// ---- MemoryPort ------------------------------------------------------------

MemoryPort::MemoryPort(MemoryPortFactory* factory, QObject* parent) : Port(parent), m_factory(factory)
{
}

MemoryPort::~MemoryPort()
{
    close();
}

bool MemoryPort::open(const QString& name, const PortSettings& settings)
{
    // Frees the line held before, so reopening the same name works and a failed open leaves the
    // port closed.
    close();
    std::shared_ptr<MemoryLine> line = m_factory->find(name);
    if (!line || !line->attach(this, settings))
        return false;
    m_line = std::move(line);
    return true;
}

QString MemoryPort::systemPath(const QString& name) const
{
    return name;
}

bool MemoryPort::isOpen() const
{
    return m_line != nullptr;
}

bool MemoryPort::applySettings(const PortSettings& settings)
{
    if (!m_line)
        return false;
    m_line->storeSettings(settings);
    return true;
}

bool MemoryPort::write(QByteArrayView data)
{
    if (!m_line)
        return false;
    m_line->received(this, data);
    return true;
}

QByteArray MemoryPort::readAll()
{
    return m_line ? m_line->takeInbound(this) : QByteArray();
}

std::optional<bool> MemoryPort::cts()
{
    return m_line ? m_line->cts() : std::optional<bool>(false);
}

// Nothing to wait for: write() hands its bytes to the line before returning.
void MemoryPort::flush(int)
{
}

void MemoryPort::close()
{
    if (m_line) {
        m_line->detach(this);
        m_line.reset();
    }
}

// An announcement queued before close() may still arrive after it and is then ignored.
void MemoryPort::announce()
{
    if (m_line)
        emit readyRead();
}

void MemoryPort::announceLost()
{
    if (!m_line)
        return;
    // Closed before the signal, so a slot that handles the loss finds the port closed already.
    close();
    emit lost(QStringLiteral("périphérique retiré"));
}

}  // namespace kavorn
