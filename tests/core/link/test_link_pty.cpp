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

class LinkPtyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SerialLink> link;
    QList<QByteArray> received;
    // The window held on the first packet long enough to overflow the line's
    // buffers at the line's rate (they take about half a second).
    static constexpr unsigned long HeldMs = 1500;
    bool blockOnFirst = false;

    void connectTo(const SimProcess& sim, const Framing& framing)
    {
        link->setDevice(sim.devicePath());
        link->setFraming(framing);
        link->open();
        QVERIFY(link->isOpen());
    }

    static quint32 u24(const QByteArray& p, int at)
    {
        return quint32(quint8(p[at])) << 16 | quint32(quint8(p[at + 1])) << 8 | quint8(p[at + 2]);
    }

    // Sends a dump request and waits for `packets` packets; returns their payloads joined.
    QByteArray transfer(int packets, int timeoutMs)
    {
        link->setFraming(DumpFraming());
        link->send(cmd::TransferMemory);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(received.size(), packets, timeoutMs); }();
        QByteArray image;
        for (const QByteArray& p : received)
            image += p;
        return image;
    }

private slots:
    void initTestCase()
    {
        if (SimProcess::executable().isEmpty())
            QSKIP("KAVORN_SIM is not set");
    }

    void init()
    {
        link = std::make_unique<SerialLink>();
        received.clear();
        blockOnFirst = false;
        connect(link.get(), &SerialLink::packetReceived, link.get(), [this](const QByteArray& p) {
            received << p;
            if (blockOnFirst && received.size() == 1)
                QThread::msleep(HeldMs);  // the GUI thread does not run meanwhile
        });
    }

    void cleanup() { link.reset(); }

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
        connectTo(sim, TextReplyFraming());
        QVERIFY(link->ctsAsserted());  // a pseudo-terminal reports no modem lines

        link->send(cmd::Greeting);
        QTRY_COMPARE(received.size(), 1);
        QVERIFY(received[0].startsWith('#'));

        link->send(cmd::ConfigurationRequest);
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[1], QByteArray("012MEM=0000450FD=14/03/2015@21:30:00DR=02:00:00"));

        link->send("$C012MEM=0000000FD=01/07/2016@22:15:00DR=01:30:00\r\n");
        QVERIFY(sim.waitForLog("CONFIG 012MEM=0000450FD=01/07/2016@22:15:00DR=01:30:00"));
        link->send(cmd::ConfigurationRequest);
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(received[2], QByteArray("012MEM=0000450FD=01/07/2016@22:15:00DR=01:30:00"));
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
        connectTo(sim, DumpFraming());
        const QByteArray image = transfer(records / 200 + 1, 30000);
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = f.readAll();
        QCOMPARE(image.size(), expected.size());
        QVERIFY(image == expected);
        if (records % 200 == 0)
            QCOMPARE(received.last(), QByteArray(6, char(0xFF)));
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
            SimProcess sim;
            QVERIFY2(sim.start(paced), qPrintable(sim.error()));
            const int fd = ::open(QFile::encodeName(sim.devicePath()).constData(), O_RDWR | O_NOCTTY);
            QVERIFY(fd >= 0);
            termios raw{};
            tcgetattr(fd, &raw);
            cfmakeraw(&raw);
            tcsetattr(fd, TCSANOW, &raw);
            QCOMPARE(::write(fd, "$T\r\n", 4), ssize_t(4));
            pollfd p{fd, POLLIN, 0};
            QCOMPARE(::poll(&p, 1, 5000), 1);
            QThread::msleep(HeldMs);  // the reader is held with the window
            char buffer[4096];
            while (::poll(&p, 1, 500) == 1 && ::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
            QVERIFY2(!sim.logLines().filter("LOST").isEmpty(), "a held reader lost nothing: the line waited");
        }

        SimProcess sim;
        const QString saved = sim.filePath("memory.dat");
        QVERIFY2(sim.start(paced + QStringList{"--save-memory", saved}), qPrintable(sim.error()));
        connectTo(sim, DumpFraming());
        blockOnFirst = true;
        const QByteArray image = transfer(121, 30000);
        QCOMPARE(sim.logLines().filter("LOST"), QStringList());
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(image == f.readAll());
        QCOMPARE(link->droppedBytes(), 0u);
    }

    void streamHasNoGapsAndStopsOnCommandedReading()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "0"}), qPrintable(sim.error()));
        connectTo(sim, AcquisitionFraming());
        link->send(cmd::ContinuousStream);
        QTRY_VERIFY_WITH_TIMEOUT(received.size() >= 60, 10000);
        link->send(cmd::CommandedReading);
        QVERIFY(sim.waitForLog("STREAM-END"));
        QTest::qWait(200);
        const int count = received.size();
        QTest::qWait(200);
        QCOMPARE(received.size(), count);  // stream stopped
        for (int i = 0; i < received.size(); ++i) {
            QCOMPARE(received[i].size(), 6);
            if (i > 0)
                QCOMPARE(u24(received[i], 0), u24(received[i - 1], 0) + 1);
            QVERIFY(u24(received[i], 3) < 262144);
        }
    }

    void eraseEmptiesTheMemory()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000", "--fast"}), qPrintable(sim.error()));
        connectTo(sim, TextReplyFraming());
        link->send(cmd::EraseMemory);
        QVERIFY(sim.waitForLog("ERASED"));
        link->send(cmd::ConfigurationRequest);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0].mid(7, 7), QByteArray("0000000"));
        received.clear();
        QCOMPARE(transfer(1, 5000), QByteArray(6, char(0xFF)));
    }

    void stalledDumpLeavesTheLinkUsable()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000", "--fast", "--stall-after", "4"}), qPrintable(sim.error()));
        connectTo(sim, DumpFraming());
        transfer(4, 5000);
        QTest::qWait(200);
        QCOMPARE(received.size(), 4);
        QVERIFY(link->isOpen());
        link->setFraming(TextReplyFraming());
        link->send(cmd::Greeting);
        QTRY_COMPARE(received.size(), 5);
        QVERIFY(received.last().startsWith('#'));
    }

    void hangUpMidDumpClosesTheLinkCleanly()
    {
        SimProcess sim;
        QVERIFY2(sim.start({"--records", "5000", "--fast", "--hangup-after", "3"}), qPrintable(sim.error()));
        connectTo(sim, DumpFraming());
        QSignalSpy errors(link.get(), &SerialLink::errorReported);
        QSignalSpy lost(link.get(), &SerialLink::portLost);
        link->send(cmd::TransferMemory);
        QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
        QCOMPARE(received.size(), 3);  // every packet sent before the hang-up arrived
        QVERIFY(!link->isOpen());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0][0].toString().contains(QStringLiteral("a disparu")));
        QVERIFY(sim.waitForExit());
        link->send(cmd::Quit);  // closed: nothing sent, no crash
        link->close();
    }

    void symbolicLinkAndMissingDevice()
    {
        SimProcess sim;
        const QString path = sim.filePath("kavorn-tty");
        QVERIFY2(sim.start({"--records", "10", "--link", path}), qPrintable(sim.error()));
        link->setDevice(path);
        link->setFraming(TextReplyFraming());
        link->open();
        link->send(cmd::Greeting);
        QTRY_COMPARE(received.size(), 1);
        link->close();

        const QString missing = sim.filePath("no-such-device");
        link->setDevice(missing);
        try {
            link->open();
            QFAIL("opened a device that does not exist");
        } catch (const SerialError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not open device ") + missing);
        }
        QVERIFY(!link->isOpen());
    }
};

QTEST_GUILESS_MAIN(LinkPtyTest)
#include "test_link_pty.moc"
