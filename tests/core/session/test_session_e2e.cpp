// A whole session with the simulated instrument and no window at all: what a
// program without widgets (the command line) relies on.

#include "core/session/InstrumentSession.h"
#include "support/SimProcess.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace kavorn;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestSessionE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (test::SimProcess::executable().isEmpty())
            QSKIP("KAVORN_SIM is not set");
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        // No widget may come with the session.
        QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
    }

    void wholeSessionWithoutWindows()
    {
        test::SimProcess sim;
        const QString memory = sim.filePath(QStringLiteral("instrument.dat"));
        QVERIFY2(sim.start({"--number", "12", "--records", "1000", "--seed", "3", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());

        InstrumentSession session;
        QStringList errors;
        connect(&session, &InstrumentSession::errorReported, this, [&](const QString& m) { errors << m; });
        QSignalSpy configured(&session, &InstrumentSession::configurationReceived);

        // Connect: the search finds the instrument and reads its configuration.
        session.startSearch();
        QCOMPARE(session.mode(), SessionMode::Connecting);
        QTRY_COMPARE_WITH_TIMEOUT(configured.size(), 1, 10000);
        QCOMPARE(session.connection(), InstrumentSession::Connection::Connected);
        QCOMPARE(session.mode(), SessionMode::Idle);
        QCOMPARE(session.instrumentNumber(), 12);
        QCOMPARE(session.recordCount(), 1000);
        QCOMPARE(session.lastConfiguration()->day, QStringLiteral("14/03/2015"));

        // A refused window sends nothing; a good one is stored and read back.
        const QString refused = session.writeConfiguration({"31/02/2026x", "01:00:00", "01:30:00"}).reason();
        QVERIFY(!refused.isEmpty());
        QVERIFY(session.writeConfiguration({"20/12/2026", "01:00:00", "01:30:00"}).ok());
        QVERIFY(sim.waitForLog(QStringLiteral("$C012MEM=1677680FD=20/12/2026@01:00:00DR=01:30:00\\r\\n")));
        session.readConfiguration();
        QTRY_COMPARE_WITH_TIMEOUT(configured.size(), 2, 5000);
        QCOMPARE(session.lastConfiguration()->startText, QStringLiteral("01:00:00"));
        QCOMPARE(session.lastConfiguration()->durationField, QStringLiteral("01:30:00"));

        // A short stream, logged: every reading reaches the file in order.
        const QString logPath = sim.filePath(QStringLiteral("journal.csv"));
        QVERIFY(session.openLiveLog(logPath).ok());
        QList<AcquisitionReading> readings;
        connect(&session, &InstrumentSession::readingReceived, this,
                [&](const AcquisitionReading& r) { readings << r; });
        QVERIFY(session.pressRedButton(false, true));
        QCOMPARE(session.mode(), SessionMode::ContinuousAcquisition);
        QTRY_VERIFY_WITH_TIMEOUT(readings.size() >= 50, 5000);
        QVERIFY(session.pressRedButton(false, true));  // "$A" ends the stream
        QVERIFY(sim.waitForLog(QStringLiteral("$A\\r\\n")));
        QTest::qWait(200);
        QVERIFY(session.closeLiveLog().ok());
        const QList<QByteArray> lines = readAll(logPath).split('\n');
        QCOMPARE(lines.first(), QByteArray("Date;Light\r"));
        QCOMPARE(lines.size() - 2, readings.size());
        for (qsizetype i = 1; i < readings.size(); ++i)
            QCOMPARE(readings[i].timeStamp, readings[i - 1].timeStamp + 1);

        // The dump: the image is the simulator's memory byte for byte.
        QVERIFY(session.startDump().ok());
        QCOMPARE(session.mode(), SessionMode::MemoryTransfer);
        QTRY_VERIFY_WITH_TIMEOUT(!session.memoryDump().isReceiving(), 10000);
        QVERIFY(session.memoryDump().matchesAnnouncement());
        QCOMPARE(session.mode(), SessionMode::Idle);
        QVERIFY(session.memoryDump().image() == readAll(memory));

        // The erase, confirmed, then the status read again by itself.
        session.eraseMemory([] { return true; });
        QVERIFY(sim.waitForLog(QStringLiteral("$E\\r\\n")));
        QTRY_COMPARE_WITH_TIMEOUT(configured.size(), 3, 6000);
        QCOMPARE(session.recordCount(), 0);

        session.disconnectInstrument();
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
        QVERIFY(!session.isPortOpen());
        QCOMPARE(session.connection(), InstrumentSession::Connection::Disconnected);

        // The commands reached the instrument in this order, nothing else.
        QStringList commands;
        for (const QString& line : sim.logLines())
            if (line.startsWith(QLatin1Char('$')))
                commands << line;
        QCOMPARE(commands,
                 (QStringList{"$#\\r\\n", "$C?\\r\\n", "$C012MEM=1677680FD=20/12/2026@01:00:00DR=01:30:00\\r\\n",
                              "$C?\\r\\n", "$Z\\r\\n", "$A\\r\\n", "$T\\r\\n", "$E\\r\\n", "$C?\\r\\n", "$Q\\r\\n"}));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    void searchGivesUpWhenNothingAnswers()
    {
        qputenv("KAVORN_EXTRA_PORTS", "");
        InstrumentSession session;
        QSignalSpy givenUp(&session, &InstrumentSession::searchGivenUp);
        session.startSearch();
        // No port at all: each tick ends a pass at once.
        QTRY_COMPARE_WITH_TIMEOUT(givenUp.size(), 1, 20000);
        QCOMPARE(session.probePasses(), InstrumentSession::MaxProbePasses);
        QCOMPARE(session.connection(), InstrumentSession::Connection::GivenUp);
    }
};

QTEST_GUILESS_MAIN(TestSessionE2E)
#include "test_session_e2e.moc"
