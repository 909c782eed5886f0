#include "core/link/PortQt.h"

#include <QSerialPortInfo>

namespace kavorn {

namespace {

QSerialPort::Parity toQt(Parity p)
{
    switch (p) {
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::Mark:
            return QSerialPort::MarkParity;
        case Parity::Space:
            return QSerialPort::SpaceParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl toQt(FlowControl f)
{
    switch (f) {
        case FlowControl::XonXoff:
            return QSerialPort::SoftwareControl;
        case FlowControl::Hardware:
            return QSerialPort::HardwareControl;
        case FlowControl::None:
            break;
    }
    return QSerialPort::NoFlowControl;
}

}  // namespace

QtPort::QtPort(QObject* parent) : Port(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &Port::readyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtPort::onError);
}

QtPort::~QtPort()
{
    close();
}

QString QtPort::systemPath(const QString& name) const
{
#ifdef Q_OS_WIN
    if (name.startsWith(QLatin1String("\\\\.\\")))
        return name;
    return QStringLiteral("\\\\.\\") + name;
#else
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./"))
        || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
#endif
}

bool QtPort::open(const QString& name, const PortSettings& settings)
{
    close();
    lostReported_ = false;
    port_.setPortName(name);
    if (!port_.open(QIODevice::ReadWrite)) {
        port_.clearError();
        return false;
    }
    applySettings(settings);
    // Pseudo-terminals and some adapters have no modem lines: a failure here
    // is no reason to give the port up.
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clear(QSerialPort::AllDirections);
    port_.clearError();
    return true;
}

bool QtPort::isOpen() const
{
    return port_.isOpen();
}

bool QtPort::applySettings(const PortSettings& s)
{
    if (!port_.isOpen())
        return false;
    bool ok = port_.setBaudRate(s.baudRate);
    ok = port_.setDataBits(static_cast<QSerialPort::DataBits>(qBound(5, s.dataBits, 8))) && ok;
    ok = port_.setParity(toQt(s.parity)) && ok;
    ok = port_.setStopBits(s.stopBits == StopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
    ok = port_.setFlowControl(toQt(s.flowControl)) && ok;
    port_.clearError();
    return ok;
}

bool QtPort::write(QByteArrayView data)
{
    if (!port_.isOpen())
        return false;
    return port_.write(data.data(), data.size()) == data.size();
}

QByteArray QtPort::readAll()
{
    if (!port_.isOpen())
        return {};
    return port_.readAll();
}

std::optional<bool> QtPort::cts()
{
    if (!port_.isOpen())
        return false;
    port_.clearError();
    const QSerialPort::PinoutSignals pins = port_.pinoutSignals();
    if (port_.error() != QSerialPort::NoError) {
        port_.clearError();
        return std::nullopt;
    }
    return pins.testFlag(QSerialPort::ClearToSendSignal);
}

void QtPort::flush(int msecs)
{
    if (!port_.isOpen())
        return;
    if (port_.bytesToWrite() > 0)
        port_.waitForBytesWritten(msecs);
    port_.flush();
}

void QtPort::close()
{
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

void QtPort::onError(QSerialPort::SerialPortError error)
{
    // The device has gone when it reports so, or when a read announced as
    // ready fails: a hung-up line (a pseudo-terminal whose other end closed)
    // reads end-of-file again and again. Other errors (a modem-line query a
    // pseudo-terminal does not support, a refused setting) leave it usable.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || lostReported_)
        return;
    lostReported_ = true;
    emit lost(error == QSerialPort::ResourceError ? port_.errorString() : QStringLiteral("line hung up"));
}

std::unique_ptr<Port> QtPortFactory::create()
{
    return std::make_unique<QtPort>();
}

QStringList QtPortFactory::availablePorts() const
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names << info.portName();
    return names;
}

}  // namespace kavorn
