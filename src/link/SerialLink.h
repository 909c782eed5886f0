#pragma once
// TSerialLink: the one serial connection to the instrument. It opens a port,
// writes commands to it and cuts the bytes that come back into packets with
// the current framing (start string, stop string, packet size). Bytes are read
// on a worker thread as soon as they arrive, so nothing is lost while the
// window is busy; packets are handed to the GUI thread one at a time, in
// arrival order, through OnPacket.

#include "app/SharedTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kavorn {

class PortFactory;

// Errors of the link itself ("Could not open device ...", "ComPort error: ...").
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TParity { pNone, pOdd, pEven, pMark, pSpace };
enum class TStopBits { sbOne, sbTwo };
enum class TFlowControl { fcNone, fcXonXoff, fcHardware };

class TSerialLink : public QObject {
    Q_OBJECT
public:
    // Uses the Qt Serial Port implementation of the port.
    explicit TSerialLink(QObject* parent = nullptr);
    // Uses the given port factory (tests pass an in-memory port).
    explicit TSerialLink(std::shared_ptr<PortFactory> factory, QObject* parent = nullptr);
    ~TSerialLink() override;

    // Name of the port to open, as the system lists it ("/dev/ttyUSB0", "COM3").
    QString Device() const;
    void setDevice(const QString& device);

    // Line settings; the window sets 460800 8N1 without flow control.
    qint32 BaudRate() const;
    void setBaudRate(qint32 baud);
    qint32 DataBits() const;
    void setDataBits(qint32 bits);
    TParity Parity() const;
    void setParity(TParity parity);
    TStopBits StopBits() const;
    void setStopBits(TStopBits stopBits);
    TFlowControl FlowControl() const;
    void setFlowControl(TFlowControl flow);

    // Framing. The reader always sees the three values as one whole. A change
    // applies to every byte not yet framed: a packet in progress under another
    // framing is abandoned and its bytes are searched for the new start
    // string. Setting the framing in force again changes nothing. Prefer
    // setFraming, which changes the three values at once.
    QByteArray StartString() const;
    void setStartString(const QByteArray& start);
    QByteArray StopString() const;
    void setStopString(const QByteArray& stop);
    qint32 PacketSize() const;
    void setPacketSize(qint32 size);
    Framing framing() const;
    void setFraming(const Framing& framing);  // all three at once

    // True while a port is open and being read.
    bool Active() const;
    void setActive(bool active);  // true: OpenPort, false: ClosePort

    // Throws SerialError("Could not open device " + path) when the port will not
    // open. On an open link it closes the current port first.
    void OpenPort();
    // Stops reading and closes the port; safe when nothing is open. Packets
    // already framed but not yet handed over are delivered through OnPacket
    // before it returns (the port still counts as open for CurrentPacket), so a
    // reply in flight is not lost; bytes not yet read are discarded. Called from
    // inside OnPacket, or from the destructor, the packets still waiting are
    // dropped instead.
    void ClosePort();
    // Writes every byte of `text`; returns its length. The bytes are handed to
    // the port before it returns, in call order. Sends nothing on a closed
    // port, and reports no write failure.
    qint32 SendText(const QByteArray& text);
    // The packet being handed over. Throws SerialError("ComPort error: can not
    // read from a closed port.") when no port is open.
    QByteArray CurrentPacket() const;
    // CTS line; a port whose driver cannot report modem lines counts as CTS on.
    bool CtsAsserted() const;

    // The packet most recently handed over (kept across a close and reopen).
    QByteArray LastPacket() const;
    // Ports the factory can offer ("/dev/ttyUSB0", "COM3", or in-memory names).
    QStringList AvailablePorts() const;
    // Bytes of packets dropped because they grew past the framing limit (1 MiB)
    // without their stop string, since construction.
    quint64 DroppedBytes() const;

    // Called on the GUI thread once per packet, in arrival order, never
    // re-entrantly: while a handler runs (even one that opens a dialog) the next
    // packets wait, and the port keeps being read meanwhile. An exception it
    // throws is reported through errorReported and the next packets are still
    // delivered.
    std::function<void(TSerialLink*)> OnPacket;

signals:
    // A failure the user must hear of (port vanished, a packet handler error),
    // as a French sentence. Emitted from the event loop, never from inside OnPacket.
    void errorReported(const QString& message);
    // The port disappeared while open; the link is closed (Active is false).
    void portLost();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kavorn
