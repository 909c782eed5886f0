// The instrument session on in-memory lines: what the search remembers and
// keeps quiet about, and what a dump needs before it may start.

#include "core/base/ObjectNames.h"
#include "core/protocol/Greeting.h"
#include "core/session/InstrumentSession.h"
#include "support/PortMemory.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <new>

using namespace kavorn;

namespace {

const QByteArray Greeting = "##KAVORN%";
const QByteArray GoodReply = "#007MEM=0000400FD=14/03/2015@21:30:00DR=02:00:00%";

// An instrument that greets and answers the configuration request.
QByteArray instrument(const QByteArray& written)
{
    if (written == "$#\r\n")
        return Greeting;
    if (written == "$C?\r\n")
        return GoodReply;
    return {};
}

}  // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QSettings().remove(QStringLiteral("connexion"));
        m_ports = std::make_shared<MemoryPortFactory>();
        m_silent = m_ports->line(QStringLiteral("COM1"));
        m_instrument = m_ports->line(QStringLiteral("COM2"));
    }

    void cleanup()
    {
        m_silent.reset();
        m_instrument.reset();
        m_ports.reset();
    }

    // The next search starts with the port that answered last time; the
    // others keep their order after it.
    void portThatAnsweredIsProbedFirstNextTime()
    {
        m_instrument->setResponder(&instrument);
        {
            InstrumentSession session(m_ports);
            session.portNames = [] { return QStringLiteral("COM1,COM2"); };
            QSignalSpy configured(&session, &InstrumentSession::configurationReceived);
            session.startSearch();
            QVERIFY(configured.wait(5000));
            QCOMPARE(m_silent->takeWritten(), QByteArray("$#\r\n"));  // probed first, never answered
            session.disconnectInstrument();
        }
        m_instrument->takeWritten();
        InstrumentSession next(m_ports);
        next.portNames = [] { return QStringLiteral("COM1,COM2"); };
        QSignalSpy configured(&next, &InstrumentSession::configurationReceived);
        next.startSearch();
        QCOMPARE(next.candidates(), (QStringList{"COM2", "COM1"}));
        QVERIFY(configured.wait(5000));
        QCOMPARE(m_silent->takeWritten(), QByteArray());
        QCOMPARE(m_instrument->takeWritten(), QByteArray("$#\r\n$C?\r\n"));
    }

    // A candidate that fails during its turn is skipped without a word; the
    // instrument on the next port is found.
    void failingCandidateIsSkippedSilently()
    {
        m_instrument->setResponder(&instrument);
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM1,COM2"); };
        QSignalSpy errors(&session, &InstrumentSession::errorReported);
        QSignalSpy configured(&session, &InstrumentSession::configurationReceived);
        m_silent->setResponder([this](const QByteArray&) {
            m_silent->vanish();  // pulled out while being probed
            return QByteArray();
        });
        QSignalSpy lost(&session, &InstrumentSession::portLost);
        session.startSearch();
        QVERIFY(configured.wait(5000));
        QCOMPARE(session.portName(), QStringLiteral("COM2"));
        QTest::qWait(100);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(lost.size(), 0);
        QCOMPARE(session.connection(), InstrumentSession::Connection::Connected);
    }

    // The greeting arrived just as the probing tick closed the port; the port
    // then will not open again: the user hears it, in French.
    void failedReopenAfterALateGreetingIsToldInFrench()
    {
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM2"); };
        QSignalSpy errors(&session, &InstrumentSession::errorReported);
        auto* timer = session.findChild<QTimer*>(QString::fromLatin1(names::ProbeTimer));
        QVERIFY(timer);
        timer->setInterval(3600 * 1000);  // ticks driven by hand
        session.startSearch();
        session.probeNext();  // opens COM2 and greets
        QCOMPARE(m_instrument->takeWritten(), QByteArray("$#\r\n"));
        m_instrument->inject(Greeting);
        m_instrument->waitForReader();  // framed by the reader, not yet handed over
        m_instrument->vanish();
        session.probeNext();  // the close hands the greeting over; the reopen fails
        QCOMPARE(session.connection(), InstrumentSession::Connection::Connected);
        QTRY_COMPARE(errors.size(), 1);
        const QString message = errors.at(0).at(0).toString();
        QVERIFY2(message.contains(QStringLiteral("ne s'ouvre plus")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Could not")), qPrintable(message));
    }

    // Memory running out while a reply is handled is the one failure the
    // session expects there: the user is told in French, not in the
    // library's own words, and the session stays connected.
    void memoryRunningOutIsToldInFrench()
    {
        m_instrument->setResponder(&instrument);
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM2"); };
        QSignalSpy errors(&session, &InstrumentSession::errorReported);
        connect(&session, &InstrumentSession::configurationReceived, &session, [] { throw std::bad_alloc(); });
        session.startSearch();
        QTRY_COMPARE(errors.size(), 1);
        const QString message = errors.at(0).at(0).toString();
        QVERIFY2(message.contains(QStringLiteral("mémoire")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("alloc")), qPrintable(message));
        QCOMPARE(session.connection(), InstrumentSession::Connection::Connected);
    }

    // The protocol fixes only the greeting's first byte: an instrument that
    // says more, beyond ASCII, is found all the same.
    void longGreetingIsTheInstrument()
    {
        m_instrument->setResponder([](const QByteArray& written) -> QByteArray {
            if (written == "$#\r\n")
                return "#"
                       + QStringLiteral("#KAVORN photomètre n° 042 version 3.10 (2026) numéro de série 0042").toUtf8()
                       + "%";
            return instrument(written);
        });
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM2"); };
        QSignalSpy configured(&session, &InstrumentSession::configurationReceived);
        session.startSearch();
        QVERIFY(configured.wait(5000));
        QCOMPARE(session.connection(), InstrumentSession::Connection::Connected);
        QCOMPARE(session.instrumentNumber(), 7);
    }

    // Ports before the instrument that are something else: one answers the
    // probe with bytes that are no greeting, one greets but its
    // configuration reply cannot be read. Neither stops the search; the
    // second is closed, named, and not remembered.
    void otherDevicesDoNotStopTheSearch_data()
    {
        QTest::addColumn<QByteArray>("probeAnswer");
        QTest::addColumn<QByteArray>("replyAnswer");
        QTest::addColumn<bool>("greets");
        QTest::newRow("no # at the body's start") << QByteArray(
            "#x\x01\xFE\x9A garbage"
            "%") << QByteArray() << false;
        QTest::newRow("binary body after #, reply unreadable") << QByteArray(
            "#"
            "#\x01\xFE\x9A garbage"
            "%") << QByteArray("#\x01\x02%") << true;
        QTest::newRow("greets, reply unreadable")
            << QByteArray("##GPS%") << QByteArray("#$GPGGA,123519,4807.038,N%") << true;
    }
    void otherDevicesDoNotStopTheSearch()
    {
        QFETCH(QByteArray, probeAnswer);
        QFETCH(QByteArray, replyAnswer);
        QFETCH(bool, greets);
        m_silent->setResponder([=](const QByteArray& written) -> QByteArray {
            if (written == "$#\r\n")
                return probeAnswer;
            if (written == "$C?\r\n")
                return replyAnswer;
            return {};
        });
        m_instrument->setResponder(&instrument);
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM1,COM2"); };
        QSignalSpy configured(&session, &InstrumentSession::configurationReceived);
        QSignalSpy refused(&session, &InstrumentSession::configurationRefused);
        QSignalSpy rejected(&session, &InstrumentSession::candidateRejected);
        session.startSearch();
        QVERIFY(configured.wait(5000));
        QCOMPARE(session.portName(), QStringLiteral("COM2"));
        QCOMPARE(session.instrumentNumber(), 7);
        QVERIFY(!m_silent->isOpen());
        QCOMPARE(refused.size(), 0);
        QCOMPARE(rejected.size(), greets ? 1 : 0);
        if (greets) {
            QCOMPARE(rejected.at(0).at(0).toString(), QStringLiteral("COM1"));
            QVERIFY(!rejected.at(0).at(1).toString().isEmpty());
            QCOMPARE(m_silent->takeWritten(), QByteArray("$#\r\n$C?\r\n"));  // closed without a goodbye
        }
        QCOMPARE(QSettings().value(QStringLiteral("connexion/dernierPort")).toString(), QStringLiteral("COM2"));
    }

    // Only an answer to the probe is a greeting: a port whose CTS line is off
    // is never probed, so what it sends does not count.
    void greetingWithoutProbeDoesNotCount()
    {
        m_instrument->setCts(false);
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM2"); };
        auto* timer = session.findChild<QTimer*>(QString::fromLatin1(names::ProbeTimer));
        timer->setInterval(3600 * 1000);  // ticks driven by hand
        session.startSearch();
        session.probeNext();
        QVERIFY(m_instrument->isOpen());
        QCOMPARE(m_instrument->takeWritten(), QByteArray());
        m_instrument->inject(Greeting);
        QTest::qWait(100);
        QCOMPARE(session.connection(), InstrumentSession::Connection::Searching);
        QCOMPARE(session.mode(), SessionMode::Connecting);
    }

    // A vanished port ends the connection; the session is ready to search again.
    void vanishedPortDisconnects()
    {
        m_instrument->setResponder(&instrument);
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM2"); };
        QSignalSpy configured(&session, &InstrumentSession::configurationReceived);
        QSignalSpy lost(&session, &InstrumentSession::portLost);
        session.startSearch();
        QVERIFY(configured.wait(5000));
        m_instrument->vanish();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(session.connection(), InstrumentSession::Connection::Disconnected);
        QVERIFY(!session.isPortOpen());
        QVERIFY(!session.configurationReadSinceConnection());
    }

    // A dump needs the record count of this instrument, read since it was
    // found: a refused reply or another instrument's count does not do.
    void dumpWaitsForAReplyOfThisConnection()
    {
        InstrumentSession session(m_ports);
        session.portNames = [] { return QStringLiteral("COM2"); };
        QSignalSpy configured(&session, &InstrumentSession::configurationReceived);
        QSignalSpy refusedReplies(&session, &InstrumentSession::configurationRefused);

        // First connection: a good reply, then the user disconnects.
        m_instrument->setResponder(&instrument);
        session.startSearch();
        QVERIFY(configured.wait(5000));
        QVERIFY(session.configurationReadSinceConnection());
        session.disconnectInstrument();

        // Second connection: a reply that cannot be read (the port is then
        // not taken for the instrument), then a greeting without a reply yet.
        m_instrument->setResponder([](const QByteArray& written) -> QByteArray {
            if (written == "$#\r\n")
                return Greeting;
            return written == "$C?\r\n" ? QByteArray("#garbled%") : QByteArray();
        });
        QSignalSpy rejected(&session, &InstrumentSession::candidateRejected);
        QSignalSpy found(&session, &InstrumentSession::instrumentFound);
        session.startSearch();
        QVERIFY(rejected.wait(5000));
        m_instrument->setResponder(
            [](const QByteArray& written) -> QByteArray { return written == "$#\r\n" ? Greeting : QByteArray(); });
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 2, 5000);  // the search went on and found it again
        QCOMPARE(refusedReplies.size(), 0);
        m_instrument->takeWritten();
        const QString refused = session.startDump().reason();
        QVERIFY2(refused.contains(QStringLiteral("configuration")), qPrintable(refused));
        QCOMPARE(m_instrument->takeWritten(), QByteArray());
        QVERIFY(!session.memoryDump().isReceiving());

        // Once read, the dump starts.
        m_instrument->setResponder(&instrument);
        session.readConfiguration();
        QVERIFY(configured.wait(5000));
        m_instrument->takeWritten();
        QVERIFY(session.startDump().ok());
        QCOMPARE(m_instrument->takeWritten(), QByteArray("$T\r\n"));
        QCOMPARE(session.memoryDump().packetsExpected(), 3);  // 400 records: 400 div 200 + 1
    }

private:
    std::shared_ptr<MemoryPortFactory> m_ports;
    std::shared_ptr<MemoryLine> m_silent;
    std::shared_ptr<MemoryLine> m_instrument;
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
