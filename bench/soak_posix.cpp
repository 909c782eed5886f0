// Soak: continuous acquisition from the simulated instrument, at 100
// readings a second with the live log on, for a long time (an hour by
// default). Prints the readings received and lost (gaps in the consecutive
// time stamps of the log), the process's memory at the start and the end, and
// the processor time used. Run: bench_soak [--seconds N]

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/widgets/RedButton.h"
#include "live_window_posix.h"
#include "process_memory.h"
#include "process_times_posix.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <cstdio>

using namespace kavorn;
using test::control;

namespace {

qint64 residentKiB()
{
    // Unknown is passed on as -1, because -1 / 1024 would give 0 and look like a measured figure.
    const qint64 bytes = bench::currentResidentBytes();
    return bytes < 0 ? -1 : bytes / 1024;
}

}  // namespace

// Returns 0 only when no reading was lost and the window showed no message; a failed set-up
// returns 1 like a failed soak.
int main(int argc, char** argv)
{
    // Qt chooses its platform when the QApplication is built, so this has to be set before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
    if (qEnvironmentVariableIsEmpty("KAVORN_SIM"))
        qputenv("KAVORN_SIM", KAVORN_SIM_PATH);
    QApplication app(argc, argv);
    int seconds = 3600;
    const QStringList args = app.arguments();
    // `at > 0` rules out both "not found" (-1) and the program's own name. "--seconds" as the last
    // argument, without a value, keeps the default hour.
    if (const auto at = args.indexOf(QStringLiteral("--seconds")); at > 0 && at + 1 < args.size())
        seconds = args[at + 1].toInt();

    test::SimProcess sim;
    if (!sim.start({"--number", "7"})) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    // The device path is known only once the simulator has started, and it is set before the
    // window is built.
    qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const QString logPath = dir.filePath(QStringLiteral("soak.csv"));

    // Every message the window shows is kept and printed at the end.
    test::FakePrompts prompts;
    // Given before the log is opened; the same path is read back after the run.
    prompts.files << logPath;
    // The window keeps a pointer to `prompts`, which is declared first so that it is destroyed
    // after the window.
    MainWindow form(nullptr, &prompts);
    const ChartFeed& chart = form.acquisitionPage().chartFeed();
    auto* redButton = control<RedButton>(form, "BoutonRouge");
    auto* logBox = control<QCheckBox>(form, "CheckBox_AcquisitionDans1Fichier");
    if (const char* failed = bench::connectShown(form)) {
        std::fprintf(stderr, "%s\n", failed);
        return 1;
    }
    control<QTabWidget>(form, "PageControl_Parametres")->setCurrentIndex(1);
    if (!bench::startLoggedStream(form)) {  // "$Z": the stream starts, log on
        std::fprintf(stderr, "the log did not open\n");
        return 1;
    }

    // One second of streaming passes before the starting figures are taken, which keeps the cost
    // of connecting and opening the log out of them.
    QTest::qWait(1000);
    const qint64 rssStart = residentKiB();
    const double cpuStart = bench::ownProcessorSeconds();
    QElapsedTimer clock;
    clock.start();
    qint64 nextReport = 60000;
    while (clock.elapsed() < qint64(seconds) * 1000) {
        // qWait runs the event loop, which lets the window take in readings; a plain sleep here
        // would hold them up.
        QTest::qWait(200);
        if (clock.elapsed() >= nextReport) {
            std::printf("  %4lld s: %lld points, RSS %lld KiB\n", clock.elapsed() / 1000, qint64(chart.pointCount()),
                        residentKiB());
            std::fflush(stdout);
            // Counted from the due time, not from now, so delays do not add up: a report printed
            // at 60150 ms is still followed by one due at 120000.
            nextReport += 60000;
        }
    }
    // Time, processor time and memory are read before the stream is stopped, so that stopping it
    // and closing the log are not counted. The true elapsed time is used because the loop can
    // overrun by one wait or more.
    const double elapsed = clock.elapsed() / 1000.0;
    const double cpu = bench::ownProcessorSeconds() - cpuStart;
    const qint64 rssEnd = residentKiB();
    QTest::mouseClick(redButton, Qt::LeftButton);  // "$A": the stream stops
    // Leaves time for the stop to take effect and the last readings to arrive before the log is
    // closed and read.
    QTest::qWait(500);
    logBox->click();  // log closed

    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no log\n");
        return 1;
    }
    // `previous` at -1 means no reading yet, so the first one cannot count as a gap.
    qint64 readings = 0, lost = 0, previous = -1, headers = 0;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A heading leaves `previous` as it was, so a gap across it is still counted.
        if (line.startsWith("Date")) {
            ++headers;
            continue;
        }
        const qint64 stamp = line.left(line.indexOf(';')).toLongLong();
        if (previous >= 0) {
            // Adding a day before the remainder carries the count over midnight: from StampsPerDay
            // - 1 to 0 the step is 1, not negative.
            const qint64 step = (stamp - previous + StampsPerDay) % StampsPerDay;
            // From stamp 100 to 104 the step is 4 and three readings are lost. A repeated stamp
            // gives step 0 and counts as one.
            if (step != 1)
                lost += step > 1 ? step - 1 : 1;
        }
        previous = stamp;
        ++readings;
    }
    std::printf("Soak: %.0f s of continuous acquisition with the log on\n", elapsed);
    std::printf("  readings logged      %lld (%.1f a second)\n", readings, readings / elapsed);
    std::printf("  readings lost        %lld (gaps in consecutive stamps)\n", lost);
    std::printf("  points on the chart  %lld\n", qint64(chart.pointCount()));
    std::printf("  resident memory      %lld KiB at start, %lld KiB at end\n", rssStart, rssEnd);
    std::printf("  processor time       %.1f s (%.1f %% of one core)\n", cpu, 100.0 * cpu / elapsed);
    const QStringList errors = prompts.messages();
    std::printf("  errors shown         %lld%s%s\n", qint64(errors.size()), errors.isEmpty() ? "" : ": ",
                qPrintable(errors.join(QStringLiteral(" | "))));
    return lost == 0 && errors.isEmpty() ? 0 : 1;
}
