#pragma once
// SerialLink: the one serial connection to the instrument. It opens a port,
// writes commands to it and cuts the bytes that come back into packets with
// the current framing (start string, stop string, packet size). Bytes are read
// on a worker thread as soon as they arrive, so nothing is lost while the
// window is busy; packets are handed to the owner's thread one at a time, in
// arrival order, through packetReceived.

#include "core/base/Result.h"
#include "core/link/Port.h"
#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavorn {

class SerialLink : public QObject {
    Q_OBJECT
public:
    // Uses the given port factory; by default the system's ports through Qt
    // Serial Port (tests pass an in-memory port).
    explicit SerialLink(std::shared_ptr<PortFactory> factory = nullptr, QObject* parent = nullptr);
    ~SerialLink() override;

    // Name of the port to open, as the system lists it ("/dev/ttyUSB0", "COM3").
    QString device() const;
    void setDevice(const QString& device);

    // Line settings (460800 8N1 without flow control unless changed).
    PortSettings settings() const;
    void setSettings(const PortSettings& settings);

    // Framing. The reader always sees the values as one whole. A change
    // applies to every byte not yet framed: a packet in progress under another
    // framing is abandoned and its bytes are searched for the new start
    // string (a whole-stream framing forgets them instead). Setting the
    // framing in force again changes nothing.
    Framing framing() const;
    void setFraming(const Framing& framing);
    // How long packets may wait on the reader thread for the ones that
    // follow, so that a stream of small packets wakes the owner's thread once
    // for several (0: handed over as soon as framed). A change of framing, a
    // close or a stop hands over those waiting first.
    void setDeliveryHoldMs(int ms);
    // While a packetReceived receiver runs: the packet was cut with the
    // framing in force now. False when the framing has changed since (the
    // packet belongs to an exchange that is over).
    bool packetCutWithCurrentFraming() const;

    // True while a port is open and being read.
    bool isOpen() const;
    // Fails with "Could not open device " + path when the port will not open.
    // On an open link it closes the current port first.
    Result<> open();
    // Stops reading and closes the port; safe when nothing is open. Packets
    // already framed but not yet handed over are delivered before it returns
    // (the port still counts as open meanwhile), so a reply in flight is not
    // lost; bytes not yet read are discarded. Called from a packet handler, or
    // from the destructor, the packets still waiting are dropped instead.
    void close();
    // Forgets every byte received and not yet handed over (packets waiting, a
    // packet in progress, bytes waiting at the port), so that only what
    // arrives from now on counts.
    void discardReceived();
    // Hands every byte to the port before it returns, in call order. Sends
    // nothing on a closed port, and reports no write failure.
    void send(const QByteArray& text);
    // CTS line; a port whose driver cannot report modem lines counts as CTS on.
    bool ctsAsserted() const;

    // Ports the factory can offer ("/dev/ttyUSB0", "COM3", or in-memory names).
    QStringList availablePorts() const;
    // Bytes of packets dropped because they grew past the framing limit (1 MiB)
    // without their stop string, since construction.
    quint64 droppedBytes() const;
    // The last bytes read from the port, framed or not (at most
    // RecentBytesKept), since it was opened or discardReceived() was called:
    // what a port that gives no packet is sending.
    static constexpr qsizetype RecentBytesKept = 4096;
    QByteArray recentBytes() const;

signals:
    // One framed packet, on the link's thread, once per packet, in arrival
    // order, never re-entrantly: while a receiver runs (even one that opens a
    // dialog) the next packets wait, and the port keeps being read meanwhile.
    // Receivers must not throw.
    void packetReceived(const QByteArray& packet);
    // A failure the user must hear of (the port vanished), as a French
    // sentence. Emitted from the event loop, never from inside packetReceived.
    void errorReported(const QString& message);
    // The port disappeared while open; the link is closed.
    void portLost();

private:
    struct Impl;
    std::unique_ptr<Impl> m_d;
};

}  // namespace kavorn
