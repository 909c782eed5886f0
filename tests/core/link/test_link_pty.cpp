// SerialLink over a real pseudo-terminal, against kavorn-sim.

#include "core/link/SerialLink.h"
#include "support/SimProcess.h"

#include "core/protocol/Commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace kavorn;
using kavorn::test::SimProcess;

// Drives a SerialLink through a pseudo-terminal and checks it against what the simulator at the
// other end logs or saves. Each test starts its own simulator with options that set the memory
// size and the faults, opens the link on its device, sends commands and waits for packets to
// collect in m_received. The link is made anew before each test, and its packets are handed over
// on the test's own thread, so the waits must let the event loop run.
class LinkPtyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SerialLink> m_link;
    // Grows through a whole test. The waits compare its total size, so a test must count the
    // packets it already has or clear the list.
    QList<QByteArray> m_received;
    // The window held on the first packet long enough to overflow the line's
    // buffers at the line's rate (they take about half a second).
    static constexpr unsigned long HeldMs = 1500;
    bool m_blockOnFirst = false;

    void connectTo(const SimProcess& sim, const Framing& framing)
    {
        // Device and framing are set before the port opens, so the first bytes to arrive are
        // already cut with the right markers.
        m_link->setDevice(sim.devicePath());
        m_link->setFraming(framing);
        QVERIFY(m_link->open());
        QVERIFY(m_link->isOpen());
    }

    // Reads three bytes, highest first: 00 01 02 gives 258. The quint8 casts keep bytes from 0x80
    // up from turning negative where char is signed.
    static quint32 u24(const QByteArray& p, int at)
    {
        return quint32(quint8(p[at])) << 16 | quint32(quint8(p[at + 1])) << 8 | quint8(p[at + 2]);
    }

    // Sends a dump request and waits for `packets` packets; returns their payloads joined.
    QByteArray transfer(int packets, int timeoutMs)
    {
        m_link->setFraming(dumpFraming());
        m_link->send(cmd::TransferMemory);
        // On a timeout the macro leaves with a plain return, which a function returning QByteArray
        // cannot contain; the lambda takes it. The test is then marked as failed, and the packets
        // received so far are still joined.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), packets, timeoutMs); }();
        QByteArray image;
        for (const QByteArray& p : m_received)
            image += p;
        return image;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests of the class.
        if (SimProcess::executable().isEmpty())
            QSKIP("KAVORN_SIM is not set");
    }

    void init()
    {
        m_link = std::make_unique<SerialLink>();
        m_received.clear();
        m_blockOnFirst = false;
        // With the link as context object, the handler runs on the link's thread and is
        // disconnected when the link is destroyed.
        connect(m_link.get(), &SerialLink::packetReceived, m_link.get(), [this](const QByteArray& p) {
            m_received << p;
            if (m_blockOnFirst && m_received.size() == 1)
                QThread::msleep(HeldMs);  // the GUI thread does not run meanwhile
        });
    }

    // A test's simulator is a local variable, so it is gone before the link is destroyed here.
    void cleanup() { m_link.reset(); }

    void greetingConfigurationAndWrite_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("clean line") << QStringList{};
        QTest::newRow("tiny writes") << QStringList{"--tiny-writes"};
        QTest::newRow("noise before replies") << QStringList{"--noise"};
        QTest::newRow("both") << QStringList{"--tiny-writes", "--noise"};
    }

    void greetingConfigurationAndWrite()
    {
        QFETCH(QStringList, faults);
        SimProcess sim;
        QVERIFY2(sim.start(QStringList{"--records", "450", "--number", "12"} + faults), qPrintable(sim.error()));
        connectTo(sim, textReplyFraming());
        QVERIFY(m_link->ctsAsserted());  // a pseudo-terminal reports no modem lines

        m_link->send(cmd::Greeting);
        QTRY_COMPARE(m_received.size(), 1);
        QVERIFY(m_received[0].startsWith('#'));

        m_link->send(cmd::ConfigurationRequest);
        QTRY_COMPARE(m_received.size(), 2);
        QCOMPARE(m_received[1], QByteArray("012MEM=0000450FD=14/03/2015@21:30:00DR=02:00:00"));

        // The command carries MEM=0000000, yet the log and the next reply show 0000450: the
        // simulator keeps its own record count and takes only the dates and the duration.
        m_link->send("$C012MEM=0000000FD=01/07/2016@22:15:00DR=01:30:00\r\n");
        QVERIFY(sim.waitForLog("CONFIG 012MEM=0000450FD=01/07/2016@22:15:00DR=01:30:00"));
        m_link->send(cmd::ConfigurationRequest);
        QTRY_COMPARE(m_received.size(), 3);
        QCOMPARE(m_received[2], QByteArray("012MEM=0000450FD=01/07/2016@22:15:00DR=01:30:00"));
        // Leaves out the first log line, then checks that the commands arrived whole, once each
        // and in order, even with the faults on.
        QCOMPARE(sim.logLines().mid(1, 5),
                 (QStringList{"$#\\r\\n", "$C?\\r\\n", "$C012MEM=0000000FD=01/07/2016@22:15:00DR=01:30:00\\r\\n",
                              "CONFIG 012MEM=0000450FD=01/07/2016@22:15:00DR=01:30:00", "$C?\\r\\n"}));
    }

    void dumpMatchesTheInstrumentMemory_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("several packets and a short last one") << 20150 << QStringList{};
        QTest::newRow("whole packets: last one is an erased slot") << 400 << QStringList{};
        QTest::newRow("tiny writes and noise") << 1234 << QStringList{"--tiny-writes", "--noise"};
    }

    void dumpMatchesTheInstrumentMemory()
    {
        QFETCH(int, records);
        QFETCH(QStringList, faults);
        SimProcess sim;
        const QString saved = sim.filePath("memory.dat");
        QVERIFY2(
            sim.start(QStringList{"--records", QString::number(records), "--fast", "--save-memory", saved} + faults),
            qPrintable(sim.error()));
        connectTo(sim, dumpFraming());
        // A packet holds 200 records and a last one always follows: 20150 records give 101
        // packets, 400 give 3, the third being only an erased slot.
        const QByteArray image = transfer(records / 200 + 1, 30000);
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = f.readAll();
        QCOMPARE(image.size(), expected.size());
        QVERIFY(image == expected);
        if (records % 200 == 0)
            QCOMPARE(m_received.last(), QByteArray(6, char(0xFF)));
        QCOMPARE(u24(image, 0), quint32(0xBBBBBB));  // the memory opens with a sequence header
    }

    // The window may be busy (a dialog, a long conversion) while the
    // instrument goes on sending, and an instrument does not wait: the
    // simulator runs without flow control, so bytes that find no room on the
    // line are lost (logged as LOST). A reader held with the window loses
    // some, as the first half shows; the link, reading on its own thread
    // while the window is held, loses none.
    void busyWindowLosesNothing()
    {
        const QStringList paced{"--records", "24000", "--no-wait"};  // about 3 s at the line's rate
        {
            // This half reads the device without SerialLink. It proves that a hold of this length
            // does overflow the line; without it, the second half could pass with nothing at
            // stake.
            SimProcess sim;
            QVERIFY2(sim.start(paced), qPrintable(sim.error()));
            const int fd = ::open(QFile::encodeName(sim.devicePath()).constData(), O_RDWR | O_NOCTTY);
            QVERIFY(fd >= 0);
            termios raw{};
            tcgetattr(fd, &raw);
            // Raw mode turns off echo, line editing and the translation of line ends, which would
            // alter binary data.
            cfmakeraw(&raw);
            tcsetattr(fd, TCSANOW, &raw);
            QCOMPARE(::write(fd, "$T\r\n", 4), ssize_t(4));
            pollfd p{fd, POLLIN, 0};
            // The hold must begin once the dump is under way, so the first bytes are awaited but
            // not read.
            QCOMPARE(::poll(&p, 1, 5000), 1);
            QThread::msleep(HeldMs);  // the reader is held with the window
            char buffer[4096];
            // Reads what is left until the line has been silent for 500 ms, or until a read fails
            // or returns nothing.
            while (::poll(&p, 1, 500) == 1 && ::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
            QVERIFY2(!sim.logLines().filter("LOST").isEmpty(), "a held reader lost nothing: the line waited");
        }

        SimProcess sim;
        const QString saved = sim.filePath("memory.dat");
        QVERIFY2(sim.start(paced + QStringList{"--save-memory", saved}), qPrintable(sim.error()));
        connectTo(sim, dumpFraming());
        m_blockOnFirst = true;
        // 24000 records make 24000 / 200 + 1 = 121 packets.
        const QByteArray image = transfer(121, 30000);
        QCOMPARE(sim.logLines().filter("LOST"), QStringList());
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(image == f.readAll());
        QCOMPARE(m_link->droppedBytes(), 0u);
    }

    void streamHasNoGapsAndStopsOnCommandedReading()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "0"}), qPrintable(sim.error()));
        connectTo(sim, acquisitionFraming());
        m_link->send(cmd::ContinuousStream);
        QTRY_VERIFY_WITH_TIMEOUT(m_received.size() >= 60, 10000);
        m_link->send(cmd::CommandedReading);
        QVERIFY(sim.waitForLog("STREAM-END"));
        // The first pause lets readings already on their way arrive; the second shows that no more
        // follow.
        QTest::qWait(200);
        const int count = m_received.size();
        QTest::qWait(200);
        QCOMPARE(m_received.size(), count);  // stream stopped
        for (int i = 0; i < m_received.size(); ++i) {
            QCOMPARE(m_received[i].size(), 6);
            // The first three bytes count the readings, so a lost one shows as a jump, such as 7
            // followed by 9.
            if (i > 0)
                QCOMPARE(u24(m_received[i], 0), u24(m_received[i - 1], 0) + 1);
            QVERIFY(u24(m_received[i], 3) < 262144);
        }
    }

    void eraseEmptiesTheMemory()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000", "--fast"}), qPrintable(sim.error()));
        connectTo(sim, textReplyFraming());
        m_link->send(cmd::EraseMemory);
        QVERIFY(sim.waitForLog("ERASED"));
        m_link->send(cmd::ConfigurationRequest);
        QTRY_COMPARE(m_received.size(), 1);
        // In "012MEM=0000450" the seven digits of the record count start at index 7.
        QCOMPARE(m_received[0].mid(7, 7), QByteArray("0000000"));
        // Without this, the configuration reply would satisfy the wait for one packet and be taken
        // for the dump.
        m_received.clear();
        QCOMPARE(transfer(1, 5000), QByteArray(6, char(0xFF)));
    }

    void stalledDumpLeavesTheLinkUsable()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000", "--fast", "--stall-after", "4"}), qPrintable(sim.error()));
        connectTo(sim, dumpFraming());
        transfer(4, 5000);
        // A full dump would be 26 packets; the pause shows that no fifth one comes.
        QTest::qWait(200);
        QCOMPARE(m_received.size(), 4);
        QVERIFY(m_link->isOpen());
        m_link->setFraming(textReplyFraming());
        m_link->send(cmd::Greeting);
        QTRY_COMPARE(m_received.size(), 5);
        QVERIFY(m_received.last().startsWith('#'));
    }

    void hangUpMidDumpClosesTheLinkCleanly()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000", "--fast", "--hangup-after", "3"}), qPrintable(sim.error()));
        connectTo(sim, dumpFraming());
        QSignalSpy errors(m_link.get(), &SerialLink::errorReported);
        QSignalSpy lost(m_link.get(), &SerialLink::portLost);
        // Sent directly, not with transfer(), because the end to wait for is the loss of the port
        // and not a packet count.
        m_link->send(cmd::TransferMemory);
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        // Checked with no further wait: the packets must have been handed over by the time
        // portLost is seen.
        QCOMPARE(m_received.size(), 3);  // every packet sent before the hang-up arrived
        QVERIFY(!m_link->isOpen());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0][0].toString().contains(QStringLiteral("a disparu")));
        QVERIFY(sim.waitForExit());
        m_link->send(cmd::Quit);  // closed: nothing sent, no crash
        m_link->close();
    }

    void symbolicLinkAndMissingDevice()
    {
        SimProcess sim;
        const QString path = sim.filePath("kavorn-tty");
        QVERIFY2(sim.start({"--records", "10", "--link", path}), qPrintable(sim.error()));
        m_link->setDevice(path);
        m_link->setFraming(textReplyFraming());
        QVERIFY(m_link->open());
        m_link->send(cmd::Greeting);
        QTRY_COMPARE(m_received.size(), 1);
        m_link->close();

        const QString missing = sim.filePath("no-such-device");
        // The link is closed at this point, and the new device takes effect at the next open.
        m_link->setDevice(missing);
        const Result<> opened = m_link->open();
        QVERIFY2(!opened, "opened a device that does not exist");
        QCOMPARE(opened.reason(), QStringLiteral("Could not open device ") + missing);
        QVERIFY(!m_link->isOpen());
    }
};

// Provides a QCoreApplication, so the event loop runs without a display.
QTEST_GUILESS_MAIN(LinkPtyTest)
#include "test_link_pty.moc"
