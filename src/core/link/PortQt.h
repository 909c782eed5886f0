/*
 * Puts a QSerialPort behind the Port interface, so that LinkReader can create, open, read and
 * close a system port without knowing its type.
 */
#pragma once
// The system's serial ports, through Qt Serial Port.

#include "core/link/Port.h"

#include <QSerialPort>

namespace kavorn {

class QtPort final : public Port {
    Q_OBJECT
public:
    explicit QtPort(QObject* parent = nullptr);
    ~QtPort() override;

    bool open(const QString& name, const PortSettings& settings) override;
    QString systemPath(const QString& name) const override;
    bool isOpen() const override;
    bool applySettings(const PortSettings& settings) override;
    bool write(QByteArrayView data) override;
    QByteArray readAll() override;
    std::optional<bool> cts() override;
    void flush(int msecs) override;
    void close() override;

private:
    void onError(QSerialPort::SerialPortError error);

    // Built together with the QtPort, so it has the thread affinity of whoever calls create():
    // LinkReader does so on the reader thread.
    QSerialPort m_port;
    bool m_lostReported = false;
};

// SerialLink falls back on this factory when its caller passes none.
class QtPortFactory final : public PortFactory {
public:
    std::unique_ptr<Port> create() override;
    QStringList availablePorts() const override;
};

}  // namespace kavorn
