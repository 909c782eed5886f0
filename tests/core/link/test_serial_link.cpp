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

    std::shared_ptr<MemoryPortFactory> m_factory;
    std::shared_ptr<MemoryLine> m_line;
    std::unique_ptr<SerialLink> m_link;
    QList<QByteArray> m_received;
    // Replaces the plain collection of packets for one test.
    std::function<void(const QByteArray&)> m_onPacket;

    // Returns once the reader thread has read and framed every byte injected
    // so far: a call that runs on the reader thread (the CTS query) is queued
    // behind the port's announcements of those bytes. Packets framed are then
    // waiting for the GUI thread, which has not run its event loop meanwhile.
    void readerCaughtUp() { (void)m_link->ctsAsserted(); }

    void openWith(const Framing& framing)
    {
        m_link->setFraming(framing);
        QVERIFY(m_link->open());
        QVERIFY(m_link->isOpen());
    }

private slots:
    void init()
    {
        m_factory = std::make_shared<MemoryPortFactory>();
        m_line = m_factory->line("COM1");
        m_link = std::make_unique<SerialLink>(m_factory);
        m_link->setDevice("COM1");
        m_received.clear();
        m_onPacket = nullptr;
        connect(m_link.get(), &SerialLink::packetReceived, m_link.get(), [this](const QByteArray& p) {
            if (m_onPacket)
                m_onPacket(p);
            else
                m_received << p;
        });
    }

    void cleanup()
    {
        m_link.reset();
        m_line.reset();
        m_factory.reset();
    }

    void openAndClose()
    {
        QVERIFY(m_link->open());
        QCOMPARE(m_line->openCount(), 1);
        QVERIFY(m_line->isOpen());
        QCOMPARE(m_line->settings(), PortSettings{});  // 460800 8N1, no flow control
        m_link->close();
        QVERIFY(!m_link->isOpen());
        QVERIFY(!m_line->isOpen());
        m_link->close();
        m_link->close();
        QCOMPARE(m_line->openCount(), 1);
    }

    void openFailureLeavesTheLinkClosed()
    {
        m_link->setDevice("COM9");
        const Result<> opened = m_link->open();
        QVERIFY(!opened);
        QCOMPARE(opened.reason(), QStringLiteral("Could not open device COM9"));
        QVERIFY(!m_link->isOpen());
        QVERIFY(!m_link->open());
        QVERIFY(!m_link->isOpen());
    }

    void closedPortSendsNothing()
    {
        m_link->send("$Q\r\n");
        QVERIFY(m_line->written().isEmpty());
        QVERIFY(m_link->open());
        m_link->send("$C?\r\n");
        QCOMPARE(m_line->written(), QByteArray("$C?\r\n"));
    }

    void lineSettingsReachAnOpenPort()
    {
        QVERIFY(m_link->open());
        PortSettings settings;
        settings.baudRate = 9600;
        settings.parity = Parity::Even;
        m_link->setSettings(settings);
        QCOMPARE(m_line->settings().baudRate, 9600);
        QCOMPARE(m_line->settings().parity, Parity::Even);
    }

    void ctsAsReported()
    {
        QVERIFY(!m_link->ctsAsserted());  // closed
        QVERIFY(m_link->open());
        m_line->setCts(true);
        QVERIFY(m_link->ctsAsserted());
        m_line->setCts(false);
        QVERIFY(!m_link->ctsAsserted());
        m_line->setCts(std::nullopt);  // a pseudo-terminal has no modem lines
        QVERIFY(m_link->ctsAsserted());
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
        openWith(textReplyFraming());
        for (const QByteArray& r : reads)
            m_line->inject(r);
        QTRY_COMPARE(m_received, packets);
    }

    void completePacketIsDeliveredWithoutWaitingForMoreBytes()
    {
        openWith(dumpFraming());
        m_line->inject(QByteArray::fromHex("969798 0102 9a9b9c 969798 03"));
        QTRY_COMPARE(m_received, QList<QByteArray>{QByteArray::fromHex("0102")});
    }

    void framingChangeAppliesToTheNextReply()
    {
        openWith(textReplyFraming());
        m_line->setResponder([](const QByteArray& cmd) -> QByteArray {
            if (cmd == "$C?\r\n")
                return "#007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00%";
            if (cmd == "$A\r\n")
                return QByteArray::fromHex("969696 000001 000100");
            return {};
        });
        m_link->send("$C?\r\n");
        QTRY_COMPARE(m_received.size(), 1);
        QCOMPARE(m_received[0], QByteArray("007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00"));
        m_link->setFraming(acquisitionFraming());
        QCOMPARE(m_link->framing(), acquisitionFraming());
        m_link->send("$A\r\n");
        QTRY_COMPARE(m_received.size(), 2);
        QCOMPARE(m_received[1], QByteArray::fromHex("000001000100"));
    }

    // A packet cut with a framing that has since been replaced says so while
    // it is handed over: it belongs to an exchange that is over. Setting the
    // framing in force again changes nothing.
    void packetsSayWhetherTheirFramingIsStillInForce()
    {
        openWith(acquisitionFraming());
        QList<QPair<QByteArray, bool>> seen;
        m_onPacket = [&](const QByteArray& p) { seen.append({p, m_link->packetCutWithCurrentFraming()}); };
        // Each reading is cut by the reader, then the framing is set before
        // the hand-over.
        const QByteArray first = QByteArray::fromHex("000001000100");
        m_line->inject(acquisitionMarker() + first);
        readerCaughtUp();
        QVERIFY(seen.isEmpty());
        m_link->setFraming(acquisitionFraming());  // in force already: no change
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen[0], qMakePair(first, true));
        const QByteArray second = QByteArray::fromHex("000002000200");
        m_line->inject(acquisitionMarker() + second);
        readerCaughtUp();
        QCOMPARE(seen.size(), 1);
        m_link->setFraming(dumpFraming());
        m_line->inject(QByteArray::fromHex("969798 0102 9a9b9c"));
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
        m_onPacket = [&](const QByteArray& p) {
            ++depth;
            deepest = std::max(deepest, depth);
            m_received << p;
            if (p == "1") {
                m_line->inject("#2%#3%");
                readerCaughtUp();  // "2" and "3" framed, their hand-over posted
                // The nested loop runs what was posted before its own end.
                QEventLoop loop;
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                loop.exec();
                QCOMPARE(m_received, QList<QByteArray>{"1"});
            }
            --depth;
        };
        openWith(textReplyFraming());
        m_line->inject("#1%");
        QTRY_COMPARE(m_received, (QList<QByteArray>{"1", "2", "3"}));
        QCOMPARE(deepest, 1);
    }

    // Packets held back for the ones that follow go over together, in order,
    // and never later than a change of framing (which they say they were
    // cut before), a close, or a shorter hold.
    void heldPacketsGoOverTogetherAndBeforeAnyChange()
    {
        openWith(acquisitionFraming());
        m_link->setDeliveryHoldMs(60000);  // longer than any test: only a change hands them over
        QList<QPair<QByteArray, bool>> seen;
        m_onPacket = [&](const QByteArray& p) { seen.append({p, m_link->packetCutWithCurrentFraming()}); };
        const QByteArray first = QByteArray::fromHex("000001000100");
        const QByteArray second = QByteArray::fromHex("000002000200");
        m_line->inject(acquisitionMarker() + first);
        m_line->inject(acquisitionMarker() + second);
        readerCaughtUp();
        QTest::qWait(50);
        QVERIFY(seen.isEmpty());

        m_link->setFraming(dumpFraming());
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen[0], qMakePair(first, false));
        QCOMPARE(seen[1], qMakePair(second, false));

        m_link->setFraming(acquisitionFraming());
        m_line->inject(acquisitionMarker() + first);
        readerCaughtUp();
        m_link->setDeliveryHoldMs(0);
        QTRY_COMPARE(seen.size(), 3);

        m_link->setDeliveryHoldMs(60000);
        m_line->inject(acquisitionMarker() + second);
        readerCaughtUp();
        m_link->close();
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[3].first, second);
    }

    void heldPacketsGoOverOnceTheHoldEnds()
    {
        openWith(acquisitionFraming());
        m_link->setDeliveryHoldMs(30);
        for (quint8 i = 1; i <= 3; ++i)
            m_line->inject(acquisitionMarker() + QByteArray(6, char(i)));
        QTRY_COMPARE(m_received.size(), 3);
        QCOMPARE(m_received[2], QByteArray(6, char(3)));
    }

    void closeDeliversPacketsAlreadyFramed()
    {
        openWith(textReplyFraming());
        m_line->inject("#late%");
        // Framed by the reader, not yet handed over: the GUI thread has not
        // run its event loop.
        readerCaughtUp();
        QVERIFY(m_received.isEmpty());
        m_link->close();
        QCOMPARE(m_received, QList<QByteArray>{"late"});
        QVERIFY(!m_link->isOpen());
    }

    void closeFromInsideAHandlerDropsTheRest()
    {
        m_onPacket = [this](const QByteArray& p) {
            m_received << p;
            readerCaughtUp();  // "b" framed and waiting: the close must drop it
            m_link->close();
        };
        openWith(textReplyFraming());
        m_line->inject("#a%");
        m_line->inject("#b%");
        QTRY_COMPARE(m_received, QList<QByteArray>{"a"});
        QCoreApplication::processEvents();  // any hand-over still posted runs now
        QCOMPARE(m_received, QList<QByteArray>{"a"});
        QVERIFY(!m_link->isOpen());
    }

    void vanishedPortClosesTheLinkWithAMessage()
    {
        QSignalSpy errors(m_link.get(), &SerialLink::errorReported);
        QSignalSpy lost(m_link.get(), &SerialLink::portLost);
        openWith(textReplyFraming());
        m_line->inject("#before%");
        QTRY_COMPARE(m_received.size(), 1);
        m_line->vanish();
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!m_link->isOpen());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0][0].toString().startsWith(QStringLiteral("Le port série « COM1 » a disparu")));
        QVERIFY(!m_link->open());  // still gone
        m_line->reappear();
        QVERIFY(m_link->open());
        m_line->inject("#after%");
        QTRY_COMPARE(m_received.last(), QByteArray("after"));
    }

    void reopenStartsWithAnEmptyBuffer()
    {
        openWith(textReplyFraming());
        m_line->inject("#half");
        readerCaughtUp();  // "#half" is in the framer when the port closes
        m_link->close();
        QVERIFY(m_link->open());
        m_line->inject("rest%#whole%#end%");
        // Packets come in order: had "half" been kept, "halfrest" would come first.
        QTRY_COMPARE(m_received, (QList<QByteArray>{"whole", "end"}));
    }

    // Packets framed and waiting, a packet in progress, bytes not yet read:
    // after the discard only what arrives next counts.
    void discardForgetsEverythingReceivedSoFar()
    {
        openWith(textReplyFraming());
        m_line->inject("#old%#half");
        readerCaughtUp();  // framed by the reader, not yet handed over
        QVERIFY(m_received.isEmpty());
        m_link->discardReceived();
        m_line->inject("%#new%#end%");
        // Packets come in order: anything kept from before would come first.
        QTRY_COMPARE(m_received, (QList<QByteArray>{"new", "end"}));
    }

    void oversizedPacketIsCountedAndFramingRecovers()
    {
        openWith(textReplyFraming());
        m_line->inject("#" + QByteArray(1 << 20, 'a'));
        m_line->inject(QByteArray(16, 'a') + "%#ok%");
        QTRY_COMPARE(m_received, QList<QByteArray>{"ok"});
        QVERIFY(m_link->droppedBytes() > (1u << 20));
    }

    void availablePortsComeFromTheFactory()
    {
        m_factory->line("COM3");
        QCOMPARE(m_link->availablePorts(), (QStringList{"COM1", "COM3"}));
    }
};

QTEST_GUILESS_MAIN(SerialLinkTest)
#include "test_serial_link.moc"
