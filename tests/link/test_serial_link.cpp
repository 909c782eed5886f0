// TSerialLink driven through the in-memory port.

#include "link/PortMemory.h"
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kavorn;

// Each test gets a new factory, line and link from init. The line is the far end of the port: it
// injects bytes, records what the link wrote and reports how the port was opened. Packets are
// framed apart from the test's thread and handed to OnPacket from its event loop, which is why
// most results are awaited with QTRY_COMPARE rather than compared at once.
class SerialLinkTest : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPortFactory> factory;
    std::shared_ptr<MemoryLine> line;
    std::unique_ptr<TSerialLink> link;
    // Packets in the order the handler saw them.
    QList<QByteArray> received;

    // Sets the framing before opening, so the first bytes are already cut by it. A failed QVERIFY
    // here only leaves this helper; the calling test runs on, though marked as failed.
    void openWith(const Framing& framing)
    {
        link->setFraming(framing);
        link->OpenPort();
        QVERIFY(link->Active());
    }

private slots:
    void init()
    {
        factory = std::make_shared<MemoryPortFactory>();
        line = factory->line("COM1");
        link = std::make_unique<TSerialLink>(factory);
        link->setDevice("COM1");
        received.clear();
        // The default handler only collects. Tests that need another behaviour replace it before
        // opening the port.
        link->OnPacket = [this](TSerialLink* sender) { received << sender->CurrentPacket(); };
    }

    void cleanup()
    {
        // The link goes first and lets go of the port while the line and factory are still held.
        link.reset();
        line.reset();
        factory.reset();
    }

    void openAndCloseFollowActive()
    {
        link->setActive(true);
        // Activating an active link must not open the port again; the open count of 1 shows it.
        link->setActive(true);
        QCOMPARE(line->openCount(), 1);
        QVERIFY(line->isOpen());
        QCOMPARE(line->settings(), PortSettings{});  // 460800 8N1, no flow control
        link->setActive(false);
        QVERIFY(!link->Active());
        QVERIFY(!line->isOpen());
        // Closing a closed link is harmless by either route.
        link->setActive(false);
        link->ClosePort();
        QCOMPARE(line->openCount(), 1);
    }

    void openFailureLeavesTheLinkClosed()
    {
        // init only created COM1, so the factory has no such port to open.
        link->setDevice("COM9");
        try {
            link->OpenPort();
            QFAIL("no error for a port that does not exist");
        } catch (const SerialError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not open device COM9"));
        }
        QVERIFY(!link->Active());
        // Activating through the property fails with the same exception type as OpenPort, and
        // again leaves the link inactive.
        QVERIFY_THROWS_EXCEPTION(SerialError, link->setActive(true));
        QVERIFY(!link->Active());
    }

    void closedPortSendsNothingAndRefusesReads()
    {
        // The length is returned although the port is closed and nothing goes out, so the result
        // does not prove that anything was sent.
        QCOMPARE(link->SendText("$Q\r\n"), 4);
        QVERIFY(line->written().isEmpty());
        try {
            link->CurrentPacket();
            QFAIL("CurrentPacket on a closed port must fail");
        } catch (const SerialError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("ComPort error: can not read from a closed port."));
        }
        link->OpenPort();
        // On an open port, having no packet yet is an empty result, not an error.
        QCOMPARE(link->CurrentPacket(), QByteArray());  // nothing received yet
        QCOMPARE(link->SendText("$C?\r\n"), 5);
        QCOMPARE(line->written(), QByteArray("$C?\r\n"));
    }

    // Settings changed after opening must reach the line without closing it first.
    void lineSettingsReachAnOpenPort()
    {
        link->OpenPort();
        link->setBaudRate(9600);
        link->setParity(TParity::pEven);
        QCOMPARE(line->settings().BaudRate, 9600);
        QCOMPARE(line->settings().Parity, TParity::pEven);
    }

    void ctsAsReported()
    {
        QVERIFY(!link->CtsAsserted());  // closed
        link->OpenPort();
        line->setCts(true);
        QVERIFY(link->CtsAsserted());
        line->setCts(false);
        QVERIFY(!link->CtsAsserted());
        // An unknown state counts as asserted, unlike the closed port above, which counts as not
        // asserted.
        line->setCts(std::nullopt);  // a pseudo-terminal has no modem lines
        QVERIFY(link->CtsAsserted());
    }

    void packetsArriveWholeAndInOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QList<QByteArray>>("packets");
        // Bytes outside a # and % pair are dropped, here "junk" and "tail", while "#%" is a
        // genuine packet with nothing in it. However the stream is cut into reads, the same four
        // packets must come out.
        const QByteArray stream = "junk#first%#%#second%tail#third%";
        QList<QByteArray> bytewise;
        for (char c : stream)
            bytewise << QByteArray(1, c);
        const QList<QByteArray> expected{"first", "", "second", "third"};
        QTest::newRow("one read") << QList<QByteArray>{stream} << expected;
        QTest::newRow("byte by byte") << bytewise << expected;
        // The cuts fall inside words and between the # and % of the empty packet.
        QTest::newRow("uneven reads") << QList<QByteArray>{"ju", "nk#fi", "rst%#", "%#second%t", "ail#", "third", "%"}
                                      << expected;
    }

    void packetsArriveWholeAndInOrder()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QList<QByteArray>, packets);
        openWith(TextReplyFraming());
        for (const QByteArray& r : reads)
            line->inject(r);
        QTRY_COMPARE(received, packets);
        QCOMPARE(link->LastPacket(), packets.last());
    }

    void completePacketIsDeliveredWithoutWaitingForMoreBytes()
    {
        openWith(DumpFraming());
        // The first packet comes out without its markers. The second has begun but has no end yet,
        // so it must neither appear nor hold back the first.
        line->inject(QByteArray::fromHex("969798 0102 9a9b9c 969798 03"));
        QTRY_COMPARE(received, QList<QByteArray>{QByteArray::fromHex("0102")});
    }

    void framingChangeAppliesToTheNextReply()
    {
        openWith(TextReplyFraming());
        // Plays the device: its return value is the reply to each command written, and an empty
        // one means no answer.
        line->setResponder([](const QByteArray& cmd) -> QByteArray {
            if (cmd == "$C?\r\n")
                return "#007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00%";
            if (cmd == "$A\r\n")
                return QByteArray::fromHex("969696 000001 000100");
            return {};
        });
        link->SendText("$C?\r\n");
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0], QByteArray("007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00"));
        // Changed while the port stays open, once the previous reply has been delivered. From here
        // a reply is a start marker followed by a fixed 6 bytes, with no end marker.
        link->setFraming(AcquisitionFraming());
        QCOMPARE(link->StartString(), AcquisitionMarker());
        QCOMPARE(link->PacketSize(), 6);
        link->SendText("$A\r\n");
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[1], QByteArray::fromHex("000001000100"));
    }

    void failingHandlerIsReportedAndDeliveryGoesOn()
    {
        QSignalSpy errors(link.get(), &TSerialLink::errorReported);
        link->OnPacket = [this](TSerialLink* sender) {
            const QByteArray p = sender->CurrentPacket();
            received << p;
            if (p == "bad")
                throw std::runtime_error("nombre invalide");
        };
        openWith(TextReplyFraming());
        line->inject("#one%#bad%#three%");
        // "three" was sent in the same read as "bad", so the exception must not take the packets
        // behind it along.
        QTRY_COMPARE(received, (QList<QByteArray>{"one", "bad", "three"}));
        QTRY_COMPARE(errors.size(), 1);
        QVERIFY(errors[0][0].toString().contains("nombre invalide"));
        // A later read shows that the link is still open and delivering after the error.
        line->inject("#four%");
        QTRY_COMPARE(received.size(), 4);
    }

    // A handler that runs a nested event loop (a message box) must not be
    // entered again; the packets behind it wait and keep their order.
    void handlerWithNestedLoopIsNotReentered()
    {
        int depth = 0;
        int deepest = 0;
        link->OnPacket = [&](TSerialLink* sender) {
            ++depth;
            deepest = std::max(deepest, depth);
            const QByteArray p = sender->CurrentPacket();
            received << p;
            if (p == "1") {
                // Arrives while the handler is still busy with "1". The 150 ms loop below gives
                // the link every chance to deliver it too early; a second entry would raise
                // deepest to 2.
                line->inject("#2%#3%");
                QEventLoop loop;
                QTimer::singleShot(150, &loop, &QEventLoop::quit);
                loop.exec();
            }
            --depth;
        };
        openWith(TextReplyFraming());
        line->inject("#1%");
        QTRY_COMPARE(received, (QList<QByteArray>{"1", "2", "3"}));
        QCOMPARE(deepest, 1);
    }

    void closeDeliversPacketsAlreadyFramed()
    {
        openWith(TextReplyFraming());
        line->inject("#late%");
        // Give the reader time to frame the packet, but not the GUI thread to
        // deliver it.
        QThread::msleep(100);
        // No event loop has run since the injection, so the packet is still waiting.
        QVERIFY(received.isEmpty());
        // ClosePort hands over what is waiting before it returns, so the next check needs no
        // waiting.
        link->ClosePort();
        QCOMPARE(received, QList<QByteArray>{"late"});
        QVERIFY(!link->Active());
    }

    // Unlike a close from outside, closing from the handler discards the packets still queued.
    void closeFromInsideAHandlerDropsTheRest()
    {
        link->OnPacket = [this](TSerialLink* sender) {
            received << sender->CurrentPacket();
            sender->ClosePort();
        };
        openWith(TextReplyFraming());
        line->inject("#a%#b%");
        QTRY_COMPARE(received, QList<QByteArray>{"a"});
        // Time for a wrongly kept "b" to turn up; without it the next check could pass too early.
        QTest::qWait(50);
        QCOMPARE(received, QList<QByteArray>{"a"});
        QVERIFY(!link->Active());
    }

    void vanishedPortClosesTheLinkWithAMessage()
    {
        QSignalSpy errors(link.get(), &TSerialLink::errorReported);
        QSignalSpy lost(link.get(), &TSerialLink::portLost);
        openWith(TextReplyFraming());
        line->inject("#before%");
        QTRY_COMPARE(received.size(), 1);
        line->vanish();
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!link->Active());
        // One loss gives one message, not one for each failed read.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0][0].toString().startsWith(QStringLiteral("Le port série « COM1 » a disparu")));
        QVERIFY_THROWS_EXCEPTION(SerialError, link->CurrentPacket());
        QVERIFY_THROWS_EXCEPTION(SerialError, link->OpenPort());  // still gone
        line->reappear();
        // The same link object is usable again once the port is back.
        link->OpenPort();
        line->inject("#after%");
        QTRY_COMPARE(received.last(), QByteArray("after"));
    }

    void reopenStartsWithAnEmptyBuffer()
    {
        openWith(TextReplyFraming());
        line->inject("#half");
        // Lets the reader take the unfinished packet before the port closes.
        QTest::qWait(20);
        link->ClosePort();
        link->OpenPort();
        // "rest%" has no start marker of its own and is dropped. Had "#half" survived the
        // reopening, "halfrest" would come out first.
        line->inject("rest%#whole%");
        QTRY_COMPARE(received, QList<QByteArray>{"whole"});
    }

    void oversizedPacketIsCountedAndFramingRecovers()
    {
        openWith(TextReplyFraming());
        // 1048576 bytes here and 16 more below, before the end marker: too long to be delivered,
        // even cut short. The dropped bytes are counted, and the next # starts a normal packet.
        line->inject("#" + QByteArray(1 << 20, 'a'));
        line->inject(QByteArray(16, 'a') + "%#ok%");
        QTRY_COMPARE(received, QList<QByteArray>{"ok"});
        QVERIFY(link->DroppedBytes() > (1u << 20));
    }

    void availablePortsComeFromTheFactory()
    {
        // Asking for a line creates its port; COM1 is already there from init.
        factory->line("COM3");
        QCOMPARE(link->AvailablePorts(), (QStringList{"COM1", "COM3"}));
    }
};

// A QCoreApplication is enough: the link needs an event loop but no window.
QTEST_GUILESS_MAIN(SerialLinkTest)
#include "test_serial_link.moc"
