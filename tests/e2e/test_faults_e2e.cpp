// The simulated instrument misbehaving the ways a real line does: a cable
// pulled in the middle of a dump, noise between replies, bytes dribbling in
// tiny writes, a configuration reply that makes no sense. Nothing may crash
// or freeze, and nothing the instrument sent may be lost silently.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/pages/ConnectionPanel.h"
#include "gui/pages/MemoryPage.h"
#include "gui/pages/TransferGroup.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace kavorn;
using test::control;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool connectTo(MainWindow& form, test::SimProcess& sim)
{
    qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
    test::shortenWaits(form);
    test::clickConnect(form);
    return QTest::qWaitFor(
        [&] {
            return form.session().mode() == SessionMode::Idle
                   && control<QLabel>(form, names::CommentLabel)->text().startsWith("Photom");
        },
        10000);
}

// Chooses the transfer file and starts the transfer.
void startTransfer(MainWindow& form, test::FakePrompts& prompts, const QString& path)
{
    prompts.files << path;
    QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
}

}  // namespace

class TestFaultsE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        QDir::setCurrent(m_tmp.path());
    }

    // The line dies after 4 dump packets: the user is told, what arrived can
    // be saved, and a new connection to a working instrument succeeds.
    void hangUpInTheMiddleOfADump()
    {
        test::SimProcess sim;
        const QString memory = sim.filePath(QStringLiteral("memory.dat"));
        QVERIFY2(sim.start({"--records", "3000", "--hangup-after", "4", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        // The session's clock, moved on by the test to reach a stall at once.
        QElapsedTimer sinceStart;
        sinceStart.start();
        qint64 skippedMs = 0;
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        form.session().clock = [&] { return sinceStart.elapsed() + skippedMs; };
        QVERIFY(connectTo(form, sim));

        startTransfer(form, prompts, m_tmp.filePath("coupe.dat"));
        QVERIFY(sim.waitForExit(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!prompts.warnings.isEmpty(), 5000);  // the port vanished: said at once
        QCOMPARE(prompts.warnings.size(), 1);
        QVERIFY2(prompts.warnings.first().contains(QStringLiteral("a disparu"))
                     && prompts.warnings.first().contains(sim.devicePath()),
                 qPrintable(prompts.warnings.first()));
        QTRY_VERIFY_WITH_TIMEOUT(!form.session().isPortOpen(), 5000);

        // What arrived is kept and can be saved: the first four packets.
        TransferGroup& transfer = form.memoryPage().transfer();
        auto* save = control<QPushButton>(form, names::SaveTransferButton);
        QCOMPARE(form.session().memoryDump().packetCount(), 4);
        skippedMs = TransferStallMs;  // nothing more comes
        QTRY_VERIFY_WITH_TIMEOUT(transfer.hasUnsavedImage(), 5000);
        QVERIFY(!save->isHidden());
        QVERIFY(!QFile::exists(m_tmp.filePath("coupe.dat")));
        const QString partial = m_tmp.filePath("partiel.dat");
        prompts.files << partial;
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(readAll(partial), readAll(memory).left(4 * 200 * 6));
        QVERIFY(!transfer.hasUnsavedImage());
        QCOMPARE(control<QLabel>(form, names::TransferStatusLabel)->text(), QStringLiteral("Données enregistrées !"));

        // The lost port was a disconnection: the next click connects to a
        // working instrument.
        QCOMPARE(control<QPushButton>(form, names::ConnectButton)->text(), QStringLiteral("Connexion"));
        test::SimProcess second;
        QVERIFY2(second.start({"--number", "12"}), qPrintable(second.error()));
        QVERIFY(connectTo(form, second));
        QCOMPARE(control<QLabel>(form, names::CommentLabel)->text(), QStringLiteral("Photomètre n°12"));
    }

    // Noise between replies and replies in pieces of 1 to 3 bytes: the
    // configuration is read and the whole memory arrives byte for byte.
    void noiseAndTinyWrites()
    {
        test::SimProcess sim;
        const QString memory = sim.filePath(QStringLiteral("memory.dat"));
        QVERIFY2(sim.start({"--records", "2500", "--noise", "--tiny-writes", "--fast", "--save-memory", memory}),
                 qPrintable(sim.error()));
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        QVERIFY(connectTo(form, sim));
        QCOMPARE(control<QLabel>(form, names::RecordCountLabel)->text(), QStringLiteral("2500"));

        const QString dat = m_tmp.filePath("bruit.dat");
        startTransfer(form, prompts, dat);
        QTRY_COMPARE_WITH_TIMEOUT(form.session().memoryDump().stage(), TransferStage::AllReceived, 30000);
        QVERIFY(test::endOfTransferTick(form));
        QCOMPARE(control<QLabel>(form, names::TransferStatusLabel)->text(), QStringLiteral("Transfert terminé !"));
        QVERIFY(readAll(dat) == readAll(memory));

        // Read the configuration again through the noise.
        QSignalSpy configured(&form.session(), &InstrumentSession::configurationReceived);
        QTest::mouseClick(control<QToolButton>(form, names::ReadConfigurationButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.session().mode(), SessionMode::Idle, 10000);
        QCOMPARE(configured.size(), 1);
        QCOMPARE(form.session().recordCount(), 2500);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // A first configuration reply that makes no sense changes nothing on
    // screen, is told on the comment line, and the port is not taken for the
    // instrument: the search goes on.
    void malformedConfigurationReply()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--bad-config"}), qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        test::clickConnect(form);
        auto* comment = control<QLabel>(form, names::CommentLabel);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), ConnectionPanel::RejectedPortText, 10000);
        QVERIFY(!comment->toolTip().isEmpty());  // why, for the user who points at it
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("--/--/----"));
        QCOMPARE(control<QLabel>(form, names::RecordCountLabel)->text(), QStringLiteral("----"));
        QVERIFY(!form.session().lastConfiguration().has_value());
        QCOMPARE(form.session().connection(), InstrumentSession::Connection::Searching);
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QCOMPARE(control<QPushButton>(form, names::ConnectButton)->text(), QStringLiteral("Connexion"));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // Connecting while the instrument still sends the dump a stopped
    // program left it in: the comment line says it is busy, and the search
    // waits for the end of the dump, then finds it.
    void instrumentBusyWithAnOldDumpIsWaitedFor()
    {
        test::SimProcess sim;
        // About 19 000 bytes at 6 000 a second, read or not: some 3 s from
        // the first command heard, however long the window takes to start.
        QVERIFY2(sim.start({"--records", "3000", "--dumping-at-start", "--no-wait", "--rate", "6000",
                            "--hold-until-heard", "1000"}),
                 qPrintable(sim.error()));
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        QSignalSpy busy(&form.session(), &InstrumentSession::candidateBusy);
        test::clickConnect(form);
        auto* comment = control<QLabel>(form, names::CommentLabel);
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), ConnectionPanel::BusyPortText, 5000);
        QVERIFY(comment->toolTip().contains(sim.devicePath()));
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 20000);
        QVERIFY(!busy.isEmpty());
        QCOMPARE(form.session().recordCount(), 3000);
        QVERIFY(sim.logLines().contains("HOLD"));
        QVERIFY(sim.logLines().contains("BUSY"));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TestFaultsE2E)
#include "test_faults_e2e.moc"
