#pragma once
// An in-memory serial line, for tests that drive SerialLink without any
// device. The test holds the MemoryLine (the instrument's end of the cable);
// the link opens a MemoryPort on it through MemoryPortFactory.
//
//   auto factory = std::make_shared<kavorn::MemoryPortFactory>();
//   auto line = factory->line("COM1");          // a port named COM1 exists
//   kavorn::SerialLink link(factory);
//   link.setDevice("COM1");
//   link.open();
//   link.send("$C?\r\n");
//   line->written();                            // "$C?\r\n": what the application sent
//   line->inject("#007MEM=...%");               // bytes "from the instrument"
//   // run the event loop (QTest::qWait, QSignalSpy::wait, QTRY_COMPARE):
//   // packets reach packetReceived on the GUI thread a moment later.
//
// Every MemoryLine member may be called from any thread. Bytes injected while
// no port is open on the line are lost, as on a real cable. SendText hands
// its bytes to the port before it returns, so written() shows them at once.
//
// setResponder() gives a scripted instrument: the function is called with
// each block the application writes and what it returns is injected.
// vanish() makes the device disappear (an open port reports it lost, later
// opens fail) and reappear() brings it back. setCts() sets the CTS line
// (nullopt: the driver cannot report modem lines; the default is CTS on).

#include "core/link/Port.h"

#include <QMutex>

#include <functional>
#include <map>
#include <optional>

namespace kavorn {

class MemoryPort;

class MemoryLine {
public:
    MemoryLine() = default;
    MemoryLine(const MemoryLine&) = delete;
    MemoryLine& operator=(const MemoryLine&) = delete;

    // Bytes sent by the instrument; the open port announces them at once.
    void inject(QByteArrayView bytes);
    // Returns once the thread of the open port has handled every announcement
    // made so far: what the reader framed is then on its way to the GUI
    // thread, which has not run its event loop meanwhile.
    void waitForReader();
    // Everything the application has written since the last take.
    QByteArray written() const;
    QByteArray takeWritten();

    void setResponder(std::function<QByteArray(const QByteArray& written)> responder);
    void setCts(std::optional<bool> cts);
    void vanish();
    void reappear();

    bool isOpen() const;
    int openCount() const;
    // Line settings of the last open or change.
    PortSettings settings() const;

private:
    friend class MemoryPort;
    bool attach(MemoryPort* port, const PortSettings& settings);
    void detach(MemoryPort* port);
    QByteArray takeInbound(MemoryPort* port);
    void received(MemoryPort* port, QByteArrayView data);
    std::optional<bool> cts() const;
    void storeSettings(const PortSettings& settings);

    mutable QMutex m_mutex;
    MemoryPort* m_port = nullptr;
    QByteArray m_inbound;
    QByteArray m_written;
    std::function<QByteArray(const QByteArray&)> m_responder;
    std::optional<bool> m_cts = true;
    bool m_present = true;
    int m_openCount = 0;
    PortSettings m_settings;
};

class MemoryPortFactory final : public PortFactory {
public:
    // The line of that name, made on first use. Only names made this way open.
    // The factory must outlive the ports it creates (the link keeps it).
    std::shared_ptr<MemoryLine> line(const QString& name);
    std::unique_ptr<Port> create() override;
    QStringList availablePorts() const override;

private:
    friend class MemoryPort;
    std::shared_ptr<MemoryLine> find(const QString& name) const;

    mutable QMutex m_mutex;
    std::map<QString, std::shared_ptr<MemoryLine>> m_lines;
};

class MemoryPort final : public Port {
    Q_OBJECT
public:
    explicit MemoryPort(MemoryPortFactory* factory, QObject* parent = nullptr);
    ~MemoryPort() override;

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
    friend class MemoryLine;
    void announce();      // queued from any thread
    void announceLost();  // queued from any thread

    MemoryPortFactory* m_factory;
    std::shared_ptr<MemoryLine> m_line;
};

}  // namespace kavorn
