// SerialLink driven through the in-memory port.

#include "core/link/SerialLink.h"
#include "support/PortMemory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

using namespace kavorn;

class SerialLinkTest : public QObject {
    Q_OBJECT

    std::shared_ptr<MemoryPortFactory> factory;
    std::shared_ptr<MemoryLine> line;
    std::unique_ptr<SerialLink> link;
    QList<QByteArray> received;
    // Replaces the plain collection of packets for one test.
    std::function<void(const QByteArray&)> onPacket;

    // Returns once the reader thread has read and framed every byte injected
    // so far: a call that runs on the reader thread (the CTS query) is queued
    // behind the port's announcements of those bytes. Packets framed are then
    // waiting for the GUI thread, which has not run its event loop meanwhile.
    void readerCaughtUp() { (void)link->ctsAsserted(); }

    void openWith(const Framing& framing)
    {
        link->setFraming(framing);
        link->open();
        QVERIFY(link->isOpen());
    }

private slots:
    void init()
    {
        factory = std::make_shared<MemoryPortFactory>();
        line = factory->line("COM1");
        link = std::make_unique<SerialLink>(factory);
        link->setDevice("COM1");
        received.clear();
        onPacket = nullptr;
        connect(link.get(), &SerialLink::packetReceived, link.get(), [this](const QByteArray& p) {
            if (onPacket)
                onPacket(p);
            else
                received << p;
        });
    }

    void cleanup()
    {
        link.reset();
        line.reset();
        factory.reset();
    }

    void openAndClose()
    {
        link->open();
        QCOMPARE(line->openCount(), 1);
        QVERIFY(line->isOpen());
        QCOMPARE(line->settings(), PortSettings{});  // 460800 8N1, no flow control
        link->close();
        QVERIFY(!link->isOpen());
        QVERIFY(!line->isOpen());
        link->close();
        link->close();
        QCOMPARE(line->openCount(), 1);
    }

    void openFailureLeavesTheLinkClosed()
    {
        link->setDevice("COM9");
        try {
            link->open();
            QFAIL("no error for a port that does not exist");
        } catch (const SerialError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Could not open device COM9"));
        }
        QVERIFY(!link->isOpen());
        QVERIFY_THROWS_EXCEPTION(SerialError, link->open());
        QVERIFY(!link->isOpen());
    }

    void closedPortSendsNothing()
    {
        link->send("$Q\r\n");
        QVERIFY(line->written().isEmpty());
        link->open();
        link->send("$C?\r\n");
        QCOMPARE(line->written(), QByteArray("$C?\r\n"));
    }

    void lineSettingsReachAnOpenPort()
    {
        link->open();
        PortSettings settings;
        settings.baudRate = 9600;
        settings.parity = Parity::Even;
        link->setSettings(settings);
        QCOMPARE(line->settings().baudRate, 9600);
        QCOMPARE(line->settings().parity, Parity::Even);
    }

    void ctsAsReported()
    {
        QVERIFY(!link->ctsAsserted());  // closed
        link->open();
        line->setCts(true);
        QVERIFY(link->ctsAsserted());
        line->setCts(false);
        QVERIFY(!link->ctsAsserted());
        line->setCts(std::nullopt);  // a pseudo-terminal has no modem lines
        QVERIFY(link->ctsAsserted());
    }

    void packetsArriveWholeAndInOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QList<QByteArray>>("packets");
        const QByteArray stream = "junk#first%#%#second%tail#third%";
        QList<QByteArray> bytewise;
        for (char c : stream)
            bytewise << QByteArray(1, c);
        const QList<QByteArray> expected{"first", "", "second", "third"};
        QTest::newRow("one read") << QList<QByteArray>{stream} << expected;
        QTest::newRow("byte by byte") << bytewise << expected;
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
    }

    void completePacketIsDeliveredWithoutWaitingForMoreBytes()
    {
        openWith(DumpFraming());
        line->inject(QByteArray::fromHex("969798 0102 9a9b9c 969798 03"));
        QTRY_COMPARE(received, QList<QByteArray>{QByteArray::fromHex("0102")});
    }

    void framingChangeAppliesToTheNextReply()
    {
        openWith(TextReplyFraming());
        line->setResponder([](const QByteArray& cmd) -> QByteArray {
            if (cmd == "$C?\r\n")
                return "#007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00%";
            if (cmd == "$A\r\n")
                return QByteArray::fromHex("969696 000001 000100");
            return {};
        });
        link->send("$C?\r\n");
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0], QByteArray("007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00"));
        link->setFraming(AcquisitionFraming());
        QCOMPARE(link->framing(), AcquisitionFraming());
        link->send("$A\r\n");
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received[1], QByteArray::fromHex("000001000100"));
    }

    // A packet cut with a framing that has since been replaced says so while
    // it is handed over: it belongs to an exchange that is over. Setting the
    // framing in force again changes nothing.
    void packetsSayWhetherTheirFramingIsStillInForce()
    {
        openWith(AcquisitionFraming());
        QList<QPair<QByteArray, bool>> seen;
        onPacket = [&](const QByteArray& p) { seen.append({p, link->packetCutWithCurrentFraming()}); };
        // Each reading is cut by the reader, then the framing is set before
        // the hand-over.
        const QByteArray first = QByteArray::fromHex("000001000100");
        line->inject(AcquisitionMarker() + first);
        readerCaughtUp();
        QVERIFY(seen.isEmpty());
        link->setFraming(AcquisitionFraming());  // in force already: no change
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0], qMakePair(first, true));
        const QByteArray second = QByteArray::fromHex("000002000200");
        line->inject(AcquisitionMarker() + second);
        readerCaughtUp();
        QCOMPARE(seen.size(), 1);
        link->setFraming(DumpFraming());
        line->inject(QByteArray::fromHex("969798 0102 9a9b9c"));
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen[1], qMakePair(second, false));
        QCOMPARE(seen[2], qMakePair(QByteArray::fromHex("0102"), true));
    }

    // A handler that runs a nested event loop (a message box) must not be
    // entered again; the packets behind it wait and keep their order.
    void handlerWithNestedLoopIsNotReentered()
    {
        int depth = 0;
        int deepest = 0;
        onPacket = [&](const QByteArray& p) {
            ++depth;
            deepest = std::max(deepest, depth);
            received << p;
            if (p == "1") {
                line->inject("#2%#3%");
                readerCaughtUp();  // "2" and "3" framed, their hand-over posted
                // The nested loop runs what was posted before its own end.
                QEventLoop loop;
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                loop.exec();
                QCOMPARE(received, QList<QByteArray>{"1"});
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
        // Framed by the reader, not yet handed over: the GUI thread has not
        // run its event loop.
        readerCaughtUp();
        QVERIFY(received.isEmpty());
        link->close();
        QCOMPARE(received, QList<QByteArray>{"late"});
        QVERIFY(!link->isOpen());
    }

    void closeFromInsideAHandlerDropsTheRest()
    {
        onPacket = [this](const QByteArray& p) {
            received << p;
            link->close();
        };
        openWith(TextReplyFraming());
        line->inject("#a%#b%");
        QTRY_COMPARE(received, QList<QByteArray>{"a"});
        QTest::qWait(50);
        QCOMPARE(received, QList<QByteArray>{"a"});
        QVERIFY(!link->isOpen());
    }

    void vanishedPortClosesTheLinkWithAMessage()
    {
        QSignalSpy errors(link.get(), &SerialLink::errorReported);
        QSignalSpy lost(link.get(), &SerialLink::portLost);
        openWith(TextReplyFraming());
        line->inject("#before%");
        QTRY_COMPARE(received.size(), 1);
        line->vanish();
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!link->isOpen());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0][0].toString().startsWith(QStringLiteral("Le port série « COM1 » a disparu")));
        QVERIFY_THROWS_EXCEPTION(SerialError, link->open());  // still gone
        line->reappear();
        link->open();
        line->inject("#after%");
        QTRY_COMPARE(received.last(), QByteArray("after"));
    }

    void reopenStartsWithAnEmptyBuffer()
    {
        openWith(TextReplyFraming());
        line->inject("#half");
        readerCaughtUp();  // "#half" is in the framer when the port closes
        link->close();
        link->open();
        line->inject("rest%#whole%#end%");
        // Packets come in order: had "half" been kept, "halfrest" would come first.
        QTRY_COMPARE(received, (QList<QByteArray>{"whole", "end"}));
    }

    // Packets framed and waiting, a packet in progress, bytes not yet read:
    // after the discard only what arrives next counts.
    void discardForgetsEverythingReceivedSoFar()
    {
        openWith(TextReplyFraming());
        line->inject("#old%#half");
        readerCaughtUp();  // framed by the reader, not yet handed over
        QVERIFY(received.isEmpty());
        link->discardReceived();
        line->inject("%#new%#end%");
        // Packets come in order: anything kept from before would come first.
        QTRY_COMPARE(received, (QList<QByteArray>{"new", "end"}));
    }

    void oversizedPacketIsCountedAndFramingRecovers()
    {
        openWith(TextReplyFraming());
        line->inject("#" + QByteArray(1 << 20, 'a'));
        line->inject(QByteArray(16, 'a') + "%#ok%");
        QTRY_COMPARE(received, QList<QByteArray>{"ok"});
        QVERIFY(link->droppedBytes() > (1u << 20));
    }

    void availablePortsComeFromTheFactory()
    {
        factory->line("COM3");
        QCOMPARE(link->availablePorts(), (QStringList{"COM1", "COM3"}));
    }
};

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "test_serial_link.moc"
