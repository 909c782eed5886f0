/*
 * Drives a QSerialPort behind the Port interface. open() closes what was open, opens the named
 * port, applies the settings, raises the modem lines and empties the queues; afterwards write(),
 * readAll(), cts() and flush() check that the port is open before they touch it. Incoming data is
 * announced by a signal-to-signal connection, while onError() lets only the errors that mean a
 * gone device out as lost().
 */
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
        // Leaves the switch for the shared return, which also covers a value outside the enum.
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
    connect(&m_port, &QSerialPort::readyRead, this, &Port::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtPort::onError);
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
    // A name that is already a path is kept; "ttyUSB0" becomes "/dev/ttyUSB0".
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./"))
        || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
#endif
}

bool QtPort::open(const QString& name, const PortSettings& settings)
{
    close();
    // Each opening may report one loss of its own.
    m_lostReported = false;
    m_port.setPortName(name);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_port.clearError();
        return false;
    }
    // Comes after the opening because applySettings() refuses a closed port; its result is not
    // used, so a refused setting does not fail open().
    applySettings(settings);
    // Pseudo-terminals and some adapters have no modem lines: a failure here
    // is no reason to give the port up.
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    return true;
}

bool QtPort::isOpen() const
{
    return m_port.isOpen();
}

bool QtPort::applySettings(const PortSettings& s)
{
    if (!m_port.isOpen())
        return false;
    bool ok = m_port.setBaudRate(s.baudRate);
    // Clamped to 5..8, so 9 is set as 8. With `&& ok` on the right, each setter still runs after
    // an earlier one failed.
    ok = m_port.setDataBits(static_cast<QSerialPort::DataBits>(qBound(5, s.dataBits, 8))) && ok;
    ok = m_port.setParity(toQt(s.parity)) && ok;
    ok = m_port.setStopBits(s.stopBits == StopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
    ok = m_port.setFlowControl(toQt(s.flowControl)) && ok;
    m_port.clearError();
    return ok;
}

bool QtPort::write(QByteArrayView data)
{
    if (!m_port.isOpen())
        return false;
    // A partial acceptance counts as a refusal too.
    return m_port.write(data.data(), data.size()) == data.size();
}

QByteArray QtPort::readAll()
{
    if (!m_port.isOpen())
        return {};
    return m_port.readAll();
}

std::optional<bool> QtPort::cts()
{
    // A closed port answers false; nullopt is kept for a failed query.
    if (!m_port.isOpen())
        return false;
    // Clears an older error first, or it would be taken for a failure of the query below.
    m_port.clearError();
    const QSerialPort::PinoutSignals pins = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError) {
        m_port.clearError();
        return std::nullopt;
    }
    return pins.testFlag(QSerialPort::ClearToSendSignal);
}

void QtPort::flush(int msecs)
{
    if (!m_port.isOpen())
        return;
    // `msecs` bounds this wait; the flush() after it does not block.
    if (m_port.bytesToWrite() > 0)
        m_port.waitForBytesWritten(msecs);
    m_port.flush();
}

void QtPort::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

void QtPort::onError(QSerialPort::SerialPortError error)
{
    // The device has gone when it reports so, or when a read announced as
    // ready fails: a hung-up line (a pseudo-terminal whose other end closed)
    // reads end-of-file again and again. Other errors (a modem-line query a
    // pseudo-terminal does not support, a refused setting) leave it usable.
    if ((error != QSerialPort::ResourceError && error != QSerialPort::ReadError) || m_lostReported)
        return;
    // Set before emitting, so a further error raised while lost() is handled reports nothing.
    m_lostReported = true;
    emit lost(error == QSerialPort::ResourceError ? m_port.errorString() : QStringLiteral("line hung up"));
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
