// Transfer of the instrument's memory through the main window, against the
// simulated instrument on a pseudo-terminal paced at 460800 baud (POSIX only:
// the simulator needs a pseudo-terminal, the processor time comes from
// getrusage).
//
// Prints: the bytes and packets received; the time from the click on
// "Démarrer le transfert" to the last packet stored; the line's own time for
// those bytes and their markers at 46080 bytes a second; the difference in
// percent; and the processor time (user + system) of this process, all its
// threads, over the same span.

#include "core/dump/TransferTexts.h"
#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <cstdio>

using namespace kavorn;
using test::control;

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KAVORN_SIM"))
        qputenv("KAVORN_SIM", KAVORN_SIM_PATH);
    qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
    QApplication app(argc, argv);

    QString records = QString::number(RecordCapacity);
    bool fast = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--records" && i + 1 < args.size())
            records = args[++i];
        else if (args[i] == "--fast")
            fast = true;
    }

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    test::SimProcess sim;
    QStringList simArgs{"--records", records, "--save-memory", dir.filePath("dump.dat")};
    if (fast)
        simArgs << "--fast";
    if (!sim.start(simArgs)) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    QFile dumpFile(dir.filePath("dump.dat"));
    dumpFile.open(QIODevice::ReadOnly);
    const QByteArray dumped = dumpFile.readAll();

    qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
    test::FakePrompts prompts;
    MainWindow form(nullptr, &prompts);
    InstrumentSession& session = form.session();
    QTest::mouseClick(control<QPushButton>(form, "BitBtn_Connexion"), Qt::LeftButton);
    QElapsedTimer wait;
    wait.start();
    while (!sim.logLines().contains("$C?\\r\\n") || session.mode() != SessionMode::Idle) {
        if (wait.hasExpired(15000)) {
            std::fprintf(stderr, "no connection to the simulator\n");
            return 1;
        }
        QTest::qWait(10);
    }

    const QString path = dir.filePath("transfert.dat");
    prompts.files << path;
    QTest::mouseClick(control<QPushButton>(form, "Button_FichierTransfertMemoire"), Qt::LeftButton);
    bool stalled = false;
    QObject::connect(&session.memoryDump(), &MemoryDump::stalled, [&] { stalled = true; });

    std::printf("Transfer of %s records, simulator %s\n", qPrintable(records),
                fast ? "unpaced" : "paced at 46080 bytes/s");
    std::fflush(stdout);
    const double cpu0 = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(control<QPushButton>(form, "Button_TransfertMemoire"), Qt::LeftButton);
    while (session.mode() != SessionMode::Idle && !stalled)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // sleeps until an event
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;

    if (stalled)
        std::printf("  the transfer stalled: no packet for 5 s\n");
    const MemoryDump& acc = session.memoryDump();
    const qint64 wire = acc.streamBytes();
    const double lineSeconds = double(wire) / double(LineBytesPerSecond);
    std::printf("  packets received        %d of %d\n", acc.packetCount(), acc.packetsExpected());
    std::printf("  payload bytes           %lld (markers included: %lld)\n", acc.byteCount(), wire);
    std::printf("  click to last packet    %.3f s\n", seconds);
    std::printf("  line's own time         %.3f s\n", lineSeconds);
    if (!fast)
        std::printf("  added by the transfer   %.3f s (%.2f %%)\n", seconds - lineSeconds,
                    100.0 * (seconds - lineSeconds) / lineSeconds);
    std::printf("  processor time          %.3f s (%.2f %% of the span)\n", cpu, 100.0 * cpu / seconds);

    // The file is written by the end-of-transfer timer 2 s after the last packet.
    QTest::qWait(2500);
    QFile written(path);
    const bool same = written.open(QIODevice::ReadOnly) && written.readAll() == dumped;
    std::printf("  file identical to the simulator's dump: %s\n", same ? "yes" : "NO");
    for (const QString& message : prompts.messages())
        std::printf("  message shown: %s\n", qPrintable(message));
    return same && prompts.messages().isEmpty() ? 0 : 2;
}
