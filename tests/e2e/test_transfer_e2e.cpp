// Memory transfer and erase against the simulated instrument on a
// pseudo-terminal: connect with the button, choose a file, transfer, and
// compare the file with the memory the simulator was given. The window's
// waiting timers are shortened and the stall is reached by moving the
// session's clock: the intervals themselves are checked by the window tests.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace kavorn;
using kavorn::test::control;

namespace {

// Appends the low 24 bits, most significant byte first: 0x0123AB becomes 01 23 AB. The top 8 bits
// are dropped.
void put24(QByteArray& out, quint32 v)
{
    out.append(char((v >> 16) & 0xFF)).append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}

// A raw memory of `slotCount` 6-byte slots: a sequence header, then measures.
// Stamps stay below 0x840000 and light values below 0x40000, so the dump's
// stop marker 9A 9B 9C cannot appear inside a payload.
QByteArray makeMemory(qint32 slotCount)
{
    QByteArray m;
    m.reserve(qsizetype(slotCount) * 6);
    qint32 measures = slotCount;
    // The header fills 6 + 36 = 42 bytes, or 7 slots, taken out of the measures so that the total
    // stays `slotCount`: 199 slots are 7 of header and 192 measures, 1194 bytes. Below 7 slots
    // there is no header, and 0 gives an empty array.
    if (slotCount >= 7) {
        m += QByteArray("\xBB\xBB\xBB\x00\x00\x00", 6);
        // The length is given because the text holds zero bytes, which would end it early. The
        // literals are split so that \x00 does not take the digits after it as part of the escape.
        m += QByteArray(
            "213000140315"
            "4512"
            "34567"
            "\x00\x00\x00"
            "005"
            "12"
            "3456"
            "\x00\x00\x00",
            36);
        measures -= 7;
    }
    for (qint32 i = 0; i < measures; ++i) {
        put24(m, quint32(7740000 + i) % StampsPerDay);
        // The product is taken first, then cut to 18 bits: i = 33 gives 261327 unchanged, i = 34
        // gives 269246 - 262144 = 7102. Neighbouring slots thus differ, and a shifted or repeated
        // one shows in the comparison.
        put24(m, quint32(i) * 7919u & 0x3FFFFu);
    }
    return m;
}

// A short write counts as a failure, not only a file that does not open.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker text keeps a missing file from comparing equal to an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// Each case has its own simulator and window. The temporary folder and the skipped time are
// shared, so file names differ from case to case and connectTo() resets the time.
class TestTransferE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all the tests of the class, so none of them has to check
        // for the simulator itself.
        if (test::SimProcess::executable().isEmpty())
            QSKIP("the simulated instrument is not built on this system");
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        QDir::setCurrent(m_tmp.path());  // configuration reports land here
    }

    void fileIsTheSimulatorsMemory_data()
    {
        // The counts sit around the packet size of 200 slots: 199 gives one short packet of 1194
        // bytes, while 0 and 200 call for the extra erased slot, 6 and 1206 bytes.
        QTest::addColumn<qint32>("records");
        QTest::newRow("empty memory") << 0;
        QTest::newRow("199 records") << 199;
        QTest::newRow("200 records") << 200;
        QTest::newRow("full memory") << RecordCapacity;
    }

    void fileIsTheSimulatorsMemory()
    {
        QFETCH(qint32, records);
        test::SimProcess sim;
        const QByteArray memory = makeMemory(records);
        // Written before the start, since the simulator gets this path on its command line.
        QVERIFY(writeFile(sim.filePath("memory.dat"), memory));
        QVERIFY2(
            sim.start({"--memory", sim.filePath("memory.dat"), "--save-memory", sim.filePath("dump.dat"), "--fast"}),
            qPrintable(sim.error()));
        // What the dump carries: the memory, and for a count that is a multiple
        // of 200 one more packet holding a slot of erased memory.
        const QByteArray dumped = readFile(sim.filePath("dump.dat"));
        // Ties the reference file to the memory built here; the comparison at the end uses the
        // reference, which may be one slot longer.
        QVERIFY(dumped.startsWith(memory));

        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        connectTo(form, sim);
        QCOMPARE(control<QLabel>(form, names::RecordCountLabel)->text(), QString::number(records));

        const QString path = m_tmp.filePath(QStringLiteral("transfert-%1.dat").arg(records));
        // The answer is queued before the click, because the dialog takes it while the click is
        // being handled.
        prompts.files << path;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog("$T\\r\\n"));
        // The two-minute limit is for the full memory; the short rows return to Idle long before
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(form.session().mode(), SessionMode::Idle, 120000);
        const qint64 received = clock.elapsed();
        QCOMPARE(form.session().memoryDump().stage(), TransferStage::AllReceived);
        // Reception being complete is checked before this tick, the final text and the file after
        // it.
        QVERIFY(test::endOfTransferTick(form));
        QCOMPARE(control<QLabel>(form, names::TransferStatusLabel)->text(), QString("Transfert terminé !"));
        qInfo("%d records: %lld bytes received in %lld ms", records, qint64(dumped.size()), received);

        const QByteArray written = readFile(path);
        // Sizes go first, so that a mismatch prints two numbers; the contents are compared with
        // QVERIFY to keep whole dumps out of the report.
        QCOMPARE(written.size(), dumped.size());
        QVERIFY(written == dumped);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // 2000 records make 10 full packets and one for the extra slot, hence the 11 in the status
    // text. The simulator stops after 3, and the user saves what is there.
    void stalledTransferSavesWhatArrived()
    {
        test::SimProcess sim;
        QVERIFY2(
            sim.start({"--records", "2000", "--stall-after", "3", "--fast", "--save-memory", sim.filePath("dump.dat")}),
            qPrintable(sim.error()));
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        connectTo(form, sim);
        const QString path = m_tmp.filePath("bloque.dat");
        prompts.files << path;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QVERIFY(sim.waitForLog("STALLED"));
        // The third packet must be in before the clock is moved, or the stall could be declared at
        // a lower count.
        QTRY_COMPARE_WITH_TIMEOUT(form.session().memoryDump().packetCount(), 3, 5000);
        auto* status = control<QLabel>(form, names::TransferStatusLabel);
        QCOMPARE(status->text(), QString("Transfert en cours..."));
        // Five seconds pass without a packet.
        m_skippedMs = TransferStallMs;
        // Moving the clock changes nothing by itself: the window sees it at its next timer tick,
        // so the text is polled.
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QString("Bloqué : 3/11"), 5000);

        const QString partial = m_tmp.filePath("partiel.dat");
        prompts.files << partial;
        QTest::mouseClick(control<QPushButton>(form, names::SaveTransferButton), Qt::LeftButton);
        // Three packets of 200 slots of 6 bytes: the first 3600 bytes of the dump, and nothing
        // after them.
        QCOMPARE(readFile(partial), readFile(sim.filePath("dump.dat")).left(3 * 1200));
        QCOMPARE(form.session().mode(), SessionMode::Idle);
        QCOMPARE(control<QLabel>(form, names::TransferStatusLabel)->text(), QString("Données enregistrées !"));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // Runs a refused start and then a good one in the same window, to show that the refusal leaves
    // the session able to transfer.
    void fileThatCannotBeCreatedIsSaidBeforeTheTransfer()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "450", "--fast", "--save-memory", sim.filePath("dump.dat")}),
                 qPrintable(sim.error()));
        QVERIFY(writeFile(m_tmp.filePath("plain"), "x"));
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        connectTo(form, sim);
        const QString bad = m_tmp.filePath("plain/memoire.dat");  // its folder is a file
        prompts.files << bad;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QCOMPARE(prompts.messages().size(), 1);
        // value(0) gives an empty string when there is no warning, so the check fails cleanly
        // instead of reading past the end.
        QVERIFY2(prompts.warnings.value(0).contains("Rien n'a été transféré"),
                 qPrintable(prompts.messages().join('\n')));

        // Another name: the transfer runs and nothing is lost.
        const QString good = m_tmp.filePath("ailleurs.dat");
        prompts.files << good;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.session().memoryDump().stage(), TransferStage::AllReceived, 10000);
        QVERIFY(test::endOfTransferTick(form));
        QCOMPARE(control<QLabel>(form, names::TransferStatusLabel)->text(), QString("Transfert terminé !"));
        QCOMPARE(readFile(good), readFile(sim.filePath("dump.dat")));
        QCOMPARE(sim.logLines().count("$T\\r\\n"), 1);  // the refused start sent nothing
    }

    // The count is a string because it is compared with the label's text.
    void eraseSendsOnlyOnYesAndRereadsTheStatus_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("countAfter");
        QTest::newRow("No") << false << "450";
        QTest::newRow("Yes") << true << "0";
    }

    void eraseSendsOnlyOnYesAndRereadsTheStatus()
    {
        QFETCH(bool, answer);
        QFETCH(QString, countAfter);
        test::SimProcess sim;
        QVERIFY2(sim.start({"--records", "450"}), qPrintable(sim.error()));
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        connectTo(form, sim);
        auto* count = control<QLabel>(form, names::RecordCountLabel);
        QCOMPARE(count->text(), QString("450"));
        count->setText("?");  // so the re-read shows

        prompts.confirmAnswers << answer;
        QTest::mouseClick(control<QPushButton>(form, names::EraseMemoryButton), Qt::LeftButton);
        QCOMPARE(prompts.questions.size(), 1);
        // Nothing was transferred in this window, so the question states how many records would be
        // lost.
        QVERIFY2(prompts.questions[0].contains("Les 450 enregistrements"), qPrintable(prompts.questions[0]));
        // The first "$C?" came from connecting; the second is the re-read, expected after either
        // answer.
        QVERIFY(sim.waitForLog("$C?\\r\\n", 6000, 2));
        QTRY_COMPARE_WITH_TIMEOUT(count->text(), countAfter, 5000);
        // Counted once the re-read value is on screen, so an erase command sent by the click would
        // already be in the log.
        QCOMPARE(sim.logLines().count("$E\\r\\n"), answer ? 1 : 0);
        QCOMPARE(sim.logLines().count("ERASED"), answer ? 1 : 0);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

private:
    // Connects through the button with the session's clock under the test's control. The clock is
    // replaced before connecting, so that all times the session takes from then on have the same
    // origin.
    void connectTo(MainWindow& form, test::SimProcess& sim)
    {
        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        test::shortenWaits(form);
        // The leap made by the stall test must not carry over into the next case.
        m_skippedMs = 0;
        auto sinceStart = std::make_shared<QElapsedTimer>();
        sinceStart->start();
        // The lambda shares ownership of the timer, which therefore lives on after this method
        // returns. It reads m_skippedMs at each call, so a new value counts at once: 800 ms
        // elapsed and 5000 skipped read as 5800.
        form.session().clock = [this, sinceStart] { return sinceStart->elapsed() + m_skippedMs; };
        test::clickConnect(form);
        QTRY_VERIFY_WITH_TIMEOUT(sim.logLines().contains("$C?\\r\\n"), 10000);
        // The query is awaited first, since Idle alone would not show that the instrument had been
        // asked for its status.
        QTRY_COMPARE_WITH_TIMEOUT(form.session().mode(), SessionMode::Idle, 5000);
    }

    QTemporaryDir m_tmp;
    // Time the test makes pass at once on the session's clock.
    qint64 m_skippedMs = 0;
};

// Provides main() with the application object that widgets need. The .moc is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTransferE2E)
#include "test_transfer_e2e.moc"
