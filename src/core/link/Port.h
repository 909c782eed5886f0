#pragma once
// The serial port as the link sees it: a small interface with two
// implementations, the system's serial ports through Qt Serial Port
// (PortQt.h) and an in-memory line for tests (PortMemory.h).
//
// A Port is created by a PortFactory and then used on one thread only (the
// link's reader thread): it is not thread-safe.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavorn {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, Two };
enum class FlowControl { None, XonXoff, Hardware };

// Complete line settings, applied together.
struct PortSettings {
    qint32 baudRate = 460800;
    qint32 dataBits = 8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    FlowControl flowControl = FlowControl::None;

    bool operator==(const PortSettings&) const = default;
};

class Port : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Port() override = default;

    // Opens the named port read/write, applies the settings, raises DTR and
    // RTS and empties both queues. False when it will not open.
    virtual bool open(const QString& name, const PortSettings& settings) = 0;
    // The device path that opening `name` tries ("/dev/ttyUSB0", "\\.\COM3").
    virtual QString systemPath(const QString& name) const = 0;
    virtual bool isOpen() const = 0;
    // Applies the line settings again to an open port.
    virtual bool applySettings(const PortSettings& settings) = 0;
    // Queues every byte for sending; returns false when the port refused them.
    virtual bool write(QByteArrayView data) = 0;
    // Every byte received and not yet taken; never waits.
    virtual QByteArray readAll() = 0;
    // CTS line: nullopt when the driver cannot report modem lines.
    virtual std::optional<bool> cts() = 0;
    // Waits (at most `msecs`) until queued bytes have been handed to the system.
    virtual void flush(int msecs) = 0;
    // Closes the port; safe when it is not open.
    virtual void close() = 0;

signals:
    // Bytes are waiting (emitted on the port's thread).
    void readyRead();
    // The device has gone (cable pulled, adapter removed): the port is unusable.
    void lost(const QString& reason);
};

class PortFactory {
public:
    virtual ~PortFactory() = default;
    virtual std::unique_ptr<Port> create() = 0;
    // Names of the ports that can be offered for opening.
    virtual QStringList availablePorts() const = 0;
};

}  // namespace kavorn
