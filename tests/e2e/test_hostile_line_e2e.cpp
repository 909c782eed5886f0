// The window on a hostile line, against the simulated instrument: a port
// streaming noise listed before the instrument, and a memory whose records
// hold the dump's markers.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "support/FakePrompts.h"
#include "support/NoisyPty_posix.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace kavorn;
using kavorn::test::control;

namespace {

void put24(QByteArray& out, quint32 v)
{
    out.append(char((v >> 16) & 0xFF)).append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class TestHostileLineE2E : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (test::SimProcess::executable().isEmpty())
            QSKIP("the simulated instrument is not built on this system");
        QSettings().remove(QStringLiteral("connexion"));  // the probing order is checked
        qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
        QDir::setCurrent(m_tmp.path());  // configuration reports land here
    }

    // Noise holds packets shaped like the greeting; the port is passed over
    // (the comment line says so) and the instrument after it is found.
    void noisyPortBeforeTheInstrumentIsPassedOver()
    {
        test::SimProcess sim;
        QVERIFY2(sim.start({"--number", "7"}), qPrintable(sim.error()));
        test::NoisyPty noisy;
        QVERIFY(!noisy.path().isEmpty());
        qputenv("KAVORN_EXTRA_PORTS", (noisy.path() + QDir::listSeparator() + sim.devicePath()).toLocal8Bit());

        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        QSignalSpy rejected(&form.session(), &InstrumentSession::candidateRejected);
        auto* button = control<QPushButton>(form, names::ConnectButton);
        auto* comment = control<QLabel>(form, names::CommentLabel);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!rejected.isEmpty(), 10000);
        QCOMPARE(rejected.at(0).at(0).toString(), noisy.path());
        QTRY_COMPARE_WITH_TIMEOUT(comment->text(), QStringLiteral("Photomètre n°7"), 10000);
        QCOMPARE(form.session().portName(), sim.devicePath());
        QCOMPARE(form.session().candidates().first(), noisy.path());
        QCOMPARE(control<QLabel>(form, names::DayLabel)->text(), QStringLiteral("14/03/2015"));
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(sim.waitForLog(QStringLiteral("$Q\\r\\n")));
    }

    // The markers are not escaped inside dump packets: records that hold
    // them still reach the file byte for byte.
    void recordsHoldingTheDumpMarkersReachTheFileWhole()
    {
        // 450 records: two full packets of 200, then a last one of 50.
        QByteArray memory;
        for (quint32 i = 0; i < 450; ++i) {
            put24(memory, 7740000 + i);
            put24(memory, i);
        }
        const auto put = [&memory](int offset, const char* hex) {
            const QByteArray bytes = QByteArray::fromHex(hex);
            memory.replace(offset, bytes.size(), bytes);
        };
        put(10 * 6 + 3, "9a9b9c");     // a light value, first packet
        put(199 * 6 + 5, "9a9b9c");    // split between the first two packets
        put(250 * 6 + 4, "9a9b9c");    // across two records, second packet
        put(420 * 6, "9a9b9c969798");  // a stamp and a light value, last packet
        put(449 * 6 + 3, "9a9b9c");    // the very end of the last packet

        test::SimProcess sim;
        QFile file(sim.filePath("memory.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(memory) == memory.size());
        file.close();
        QVERIFY2(
            sim.start({"--memory", sim.filePath("memory.dat"), "--save-memory", sim.filePath("dump.dat"), "--fast"}),
            qPrintable(sim.error()));
        QCOMPARE(readFile(sim.filePath("dump.dat")), memory);

        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.session().recordCount(), 450, 10000);
        const QString path = m_tmp.filePath(QStringLiteral("marqueurs.dat"));
        prompts.files << path;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(form, names::TransferStatusLabel)->text(),
                                  QString("Transfert terminé !"), 15000);
        QCOMPARE(form.session().memoryDump().packetCount(), 3);
        QCOMPARE(readFile(path).toHex(), memory.toHex());
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

    // A full memory whose bright readings hold the stop marker's bytes in
    // many records, sent by an instrument that pauses inside packets (right
    // after those bytes, and elsewhere) for a moment or for a second: the
    // window stores it byte for byte and calls it done.
    void fullMemoryWithMarkersAndPausesIsStoredWhole()
    {
        QByteArray memory;
        memory.reserve(qsizetype(RecordCapacity) * 6);
        for (qint32 k = 0; k < RecordCapacity; ++k) {
            put24(memory, quint32(3600 * 100 + k) % StampsPerDay);
            put24(memory, k % 97 == 13 ? 0x9A9B9Cu : quint32(k % 50000));
        }
        test::SimProcess sim;
        QFile file(sim.filePath("memory.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(memory) == memory.size());
        file.close();
        // Wire offset of the byte after record k's light value.
        const auto after = [](qint64 k) { return (k / 200) * 1206 + 3 + (k % 200) * 6 + 6; };
        QStringList args{"--memory", sim.filePath("memory.dat"), "--fast"};
        const struct {
            qint64 at;
            const char* seconds;
        } pauses[] = {{after(13), "0.3"},
                      {after(13 + 97 * 5), "0.05"},
                      {after(13 + 97 * 3000) - 2, "1.0"},
                      {after(13 + 97 * 10000), "0.15"},
                      {1206 * 5000 + 600, "0.5"},
                      {1206 * 8388 + 2, "0.2"}};
        for (const auto& p : pauses)
            args << "--pause-at" << QStringLiteral("%1:%2").arg(p.at).arg(QLatin1String(p.seconds));
        QVERIFY2(sim.start(args), qPrintable(sim.error()));

        qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
        test::FakePrompts prompts;
        MainWindow form(nullptr, &prompts);
        QTest::mouseClick(control<QPushButton>(form, names::ConnectButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(form.session().recordCount(), RecordCapacity, 10000);
        const QString path = m_tmp.filePath(QStringLiteral("pleine.dat"));
        prompts.files << path;
        QTest::mouseClick(control<QPushButton>(form, names::TransferFileButton), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(form, names::TransferButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(form, names::TransferStatusLabel)->text(),
                                  QString("Transfert terminé !"), 120000);
        QCOMPARE(sim.logLines().filter(QStringLiteral("PAUSE")).size(), 6);
        QCOMPARE(form.session().memoryDump().packetCount(), 8389);
        const QByteArray written = readFile(path);
        QCOMPARE(written.size(), memory.size());
        QVERIFY(written == memory);
        QVERIFY2(prompts.messages().isEmpty(), qPrintable(prompts.messages().join('\n')));
    }

private:
    QTemporaryDir m_tmp;
};

QTEST_MAIN(TestHostileLineE2E)
#include "test_hostile_line_e2e.moc"
