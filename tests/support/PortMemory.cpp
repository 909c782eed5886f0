#include "support/PortMemory.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace kavorn {

// ---- MemoryLine ------------------------------------------------------------

void MemoryLine::inject(QByteArrayView bytes)
{
    QMutexLocker lock(&mutex_);
    if (!port_ || bytes.isEmpty())
        return;
    inbound_.append(bytes.data(), bytes.size());
    QMetaObject::invokeMethod(port_, &MemoryPort::announce, Qt::QueuedConnection);
}

QByteArray MemoryLine::written() const
{
    QMutexLocker lock(&mutex_);
    return written_;
}

QByteArray MemoryLine::takeWritten()
{
    QMutexLocker lock(&mutex_);
    return std::exchange(written_, QByteArray());
}

void MemoryLine::setResponder(std::function<QByteArray(const QByteArray&)> responder)
{
    QMutexLocker lock(&mutex_);
    responder_ = std::move(responder);
}

void MemoryLine::setCts(std::optional<bool> cts)
{
    QMutexLocker lock(&mutex_);
    cts_ = cts;
}

void MemoryLine::vanish()
{
    QMutexLocker lock(&mutex_);
    present_ = false;
    inbound_.clear();
    if (port_)
        QMetaObject::invokeMethod(port_, &MemoryPort::announceLost, Qt::QueuedConnection);
}

void MemoryLine::reappear()
{
    QMutexLocker lock(&mutex_);
    present_ = true;
}

bool MemoryLine::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return port_ != nullptr;
}

int MemoryLine::openCount() const
{
    QMutexLocker lock(&mutex_);
    return openCount_;
}

PortSettings MemoryLine::settings() const
{
    QMutexLocker lock(&mutex_);
    return settings_;
}

bool MemoryLine::attach(MemoryPort* port, const PortSettings& settings)
{
    QMutexLocker lock(&mutex_);
    if (!present_ || (port_ && port_ != port))
        return false;  // gone, or already open elsewhere (ports are exclusive)
    port_ = port;
    inbound_.clear();
    settings_ = settings;
    ++openCount_;
    return true;
}

void MemoryLine::detach(MemoryPort* port)
{
    QMutexLocker lock(&mutex_);
    if (port_ == port) {
        port_ = nullptr;
        inbound_.clear();
    }
}

QByteArray MemoryLine::takeInbound(MemoryPort* port)
{
    QMutexLocker lock(&mutex_);
    if (port_ != port)
        return {};
    return std::exchange(inbound_, QByteArray());
}

void MemoryLine::received(MemoryPort* port, QByteArrayView data)
{
    std::function<QByteArray(const QByteArray&)> responder;
    {
        QMutexLocker lock(&mutex_);
        if (port_ != port)
            return;
        written_.append(data.data(), data.size());
        responder = responder_;
    }
    if (responder) {
        const QByteArray reply = responder(data.toByteArray());
        if (!reply.isEmpty())
            inject(reply);
    }
}

std::optional<bool> MemoryLine::cts() const
{
    QMutexLocker lock(&mutex_);
    return cts_;
}

void MemoryLine::storeSettings(const PortSettings& settings)
{
    QMutexLocker lock(&mutex_);
    settings_ = settings;
}

// ---- MemoryPortFactory -----------------------------------------------------

std::shared_ptr<MemoryLine> MemoryPortFactory::line(const QString& name)
{
    QMutexLocker lock(&mutex_);
    auto& slot = lines_[name];
    if (!slot)
        slot = std::make_shared<MemoryLine>();
    return slot;
}

std::shared_ptr<MemoryLine> MemoryPortFactory::find(const QString& name) const
{
    QMutexLocker lock(&mutex_);
    const auto it = lines_.find(name);
    return it == lines_.end() ? nullptr : it->second;
}

std::unique_ptr<Port> MemoryPortFactory::create()
{
    return std::make_unique<MemoryPort>(this);
}

QStringList MemoryPortFactory::availablePorts() const
{
    QMutexLocker lock(&mutex_);
    QStringList names;
    for (const auto& entry : lines_)
        names << entry.first;
    return names;
}

// ---- MemoryPort ------------------------------------------------------------

MemoryPort::MemoryPort(MemoryPortFactory* factory, QObject* parent) : Port(parent), factory_(factory)
{
}

MemoryPort::~MemoryPort()
{
    close();
}

bool MemoryPort::open(const QString& name, const PortSettings& settings)
{
    close();
    std::shared_ptr<MemoryLine> line = factory_->find(name);
    if (!line || !line->attach(this, settings))
        return false;
    line_ = std::move(line);
    return true;
}

QString MemoryPort::systemPath(const QString& name) const
{
    return name;
}

bool MemoryPort::isOpen() const
{
    return line_ != nullptr;
}

bool MemoryPort::applySettings(const PortSettings& settings)
{
    if (!line_)
        return false;
    line_->storeSettings(settings);
    return true;
}

bool MemoryPort::write(QByteArrayView data)
{
    if (!line_)
        return false;
    line_->received(this, data);
    return true;
}

QByteArray MemoryPort::readAll()
{
    return line_ ? line_->takeInbound(this) : QByteArray();
}

std::optional<bool> MemoryPort::cts()
{
    return line_ ? line_->cts() : std::optional<bool>(false);
}

void MemoryPort::flush(int)
{
}

void MemoryPort::close()
{
    if (line_) {
        line_->detach(this);
        line_.reset();
    }
}

void MemoryPort::announce()
{
    if (line_)
        emit readyRead();
}

void MemoryPort::announceLost()
{
    if (!line_)
        return;
    close();
    emit lost(QStringLiteral("périphérique retiré"));
}

}  // namespace kavorn
