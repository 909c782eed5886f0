// Live acquisition figures (Google Benchmark) on the real main window, its
// instrument on an in-memory line, with 0, 360,000 (an hour at 100 readings a
// second) and 3,000,000 (a night) points already on the chart:
//   BM_HandleReading      a second of readings (100) from the line to the
//                         page: framed on the link's reader thread, handed to
//                         the session (decoded, logged when the log is on),
//                         taken by the page for the chart's next beat; log
//                         off/on. "CPU" is the GUI thread's own time for the
//                         hundred, gui_cpu_per_reading its share for one.
//                         Chart repaints and the labels are left out (see
//                         BM_Repaint): the wait runs no timer.
//   BM_Repaint            one repaint of the whole chart, and the memory the
//                         history holds for each point
//   BM_ClickLatency       readings at 100 a second for 3 s with the bounded
//                         repaints running; how late a posted event (a click)
//                         is served, worst case, in milliseconds
// Then the processor share of the application while it streams from the
// simulated instrument (see live_share_posix.h), offscreen and, when DISPLAY
// names an X server, on it, with the X server's share.
// The benchmarks run offscreen unless QT_QPA_PLATFORM says otherwise.
// Run: bench_acquisition [--share-seconds N] [--share-runs N] [--share-scenes TEXT]
//                         [--no-share | --share-only] [benchmark options]
// --share-runs repeats each scene (the share is not the same from one run to
// the next: each run is printed, then the lowest, median and highest);
// --share-scenes keeps the scenes whose description contains TEXT.

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/widgets/RedButton.h"
#include "support/WindowFixture.h"

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef KAVORN_SIM_PATH
#include "live_share_posix.h"
#endif

using namespace kavorn;

namespace {

// One reading as the instrument sends it: the marker 96 96 96, then the
// stamp and the light value on three bytes each.
QByteArray reading(quint32 stamp, quint32 light)
{
    const char bytes[9] = {
        '\x96',           '\x96',     '\x96', char(stamp >> 16), char(stamp >> 8), char(stamp), char(light >> 16),
        char(light >> 8), char(light)};
    return QByteArray(bytes, 9);
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_acquisition: %s\n", what);
    std::exit(1);
}

// The main window connected to an instrument on an in-memory line, its
// acquisition page shown and a continuous stream started ("$Z"), with
// `points` readings already plotted (one a hundredth of a second apart, a
// noisy light level).
struct Bench {
    explicit Bench(qsizetype points)
    {
        if (!f.connect())
            fail("no connection on the in-memory line");
        f.window->show();
        if (!QTest::qWaitForWindowExposed(f.window.get()))
            fail("the window was not shown");
        f.c<QTabWidget>("PageControl_Parametres")->setCurrentIndex(1);
        chart = test::control<QCustomPlot>(f.window->acquisitionPage(), "Chart");
        commanded = f.c<QRadioButton>("RadioButton_AcquisitionCommandee");
        logBox = f.c<QCheckBox>("CheckBox_AcquisitionDans1Fichier");
        f.c<QRadioButton>("RadioButton_AcquisitionEnContinu")->click();
        QTest::mouseClick(f.c<RedButton>("BoutonRouge"), Qt::LeftButton);
        if (f.session().mode() != SessionMode::ContinuousAcquisition || f.line->takeWritten() != "$Z\r\n")
            fail("the stream did not start");
        QObject::connect(&f.session(), &InstrumentSession::readingReceived, [this] { ++received; });

        for (qsizetype i = 0; i < points; ++i)
            chartFeed().addPoint(double(i), light(i));
        next = quint32(points);
        chartFeed().repaintNow();
    }

    static double light(qsizetype i) { return 100000.0 + double((i * 7919) % 20000); }

    ChartFeed& chartFeed() { return f.window->acquisitionPage().chartFeed(); }

    // The instrument sends the next reading.
    void sendOne()
    {
        f.line->inject(reading(next, quint32(light(next))));
        ++next;
    }

    // Sends `count` readings at once and waits, asleep, until the page has
    // them; no timer runs meanwhile (no repaint, no log flush).
    void feed(int count)
    {
        const qint64 target = received + count;
        QByteArray wire;
        for (int i = 0; i < count; ++i, ++next)
            wire += reading(next, quint32(light(next)));
        f.line->inject(wire);
        while (received < target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::X11ExcludeTimers);
    }

    // Ticks the log box with the commanded kind chosen; the stream goes on.
    void logTo(const QString& path)
    {
        f.prompts.files << path;
        commanded->click();
        logBox->click();
        if (!f.session().isLiveLogOpen())
            fail("the log did not open");
    }

    test::WindowFixture f;
    QCustomPlot* chart = nullptr;
    QRadioButton* commanded = nullptr;
    QCheckBox* logBox = nullptr;
    quint32 next = 0;
    qint64 received = 0;
};

void bmHandleReading(benchmark::State& st)
{
    Bench bench(st.range(0));
    QTemporaryDir dir;
    if (st.range(1))
        bench.logTo(dir.filePath("bench.csv"));
    constexpr int Readings = 100;
    for (auto _ : st)
        bench.feed(Readings);
    st.counters["gui_cpu_per_reading"] = benchmark::Counter(double(st.iterations()) * Readings,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["points_before"] = double(st.range(0));
    st.SetLabel(st.range(1) ? "log on" : "log off");
    bench.logBox->setChecked(false);  // closes the log
    if (!bench.f.prompts.messages().isEmpty())
        fail(qPrintable(bench.f.prompts.messages().join(QLatin1Char('\n'))));
}

void bmRepaint(benchmark::State& st)
{
    Bench bench(st.range(0));
    for (auto _ : st)
        bench.chartFeed().repaintNow();
    st.counters["points"] = double(st.range(0));
    st.counters["repaint_ms"] = benchmark::Counter(double(bench.chartFeed().lastRepaintNs()) / 1e6);
    if (st.range(0) > 0)
        st.counters["bytes_per_point"] = double(bench.chartFeed().history().bytesHeld()) / double(st.range(0));
}

void bmClickLatency(benchmark::State& st)
{
    Bench bench(st.range(0));
    for (auto _ : st) {
        int repaints = 0;
        QObject::connect(bench.chart, &QCustomPlot::afterReplot, [&] { ++repaints; });

        QTimer stream;  // the instrument: one reading every 10 ms
        stream.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stream, &QTimer::timeout, [&] { bench.sendOne(); });

        // A "click" every 7 ms: how long until the event loop serves it.
        double worstMs = 0;
        double sumMs = 0;
        int probes = 0;
        QElapsedTimer posted;
        QTimer prober;
        prober.setTimerType(Qt::PreciseTimer);
        QObject::connect(&prober, &QTimer::timeout, [&] {
            posted.start();
            QMetaObject::invokeMethod(
                bench.chart,
                [&] {
                    const double ms = double(posted.nsecsElapsed()) / 1e6;
                    worstMs = std::max(worstMs, ms);
                    sumMs += ms;
                    ++probes;
                },
                Qt::QueuedConnection);
        });

        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        stream.start(10);
        prober.start(7);
        loop.exec();
        stream.stop();
        prober.stop();

        st.counters["worst_click_ms"] = worstMs;
        st.counters["mean_click_ms"] = probes ? sumMs / probes : 0.0;
        st.counters["repaints_per_s"] = repaints / 3.0;
        st.counters["readings_per_s"] = double(bench.received) / 3.0;
        st.counters["last_repaint_ms"] = double(bench.chartFeed().lastRepaintNs()) / 1e6;
    }
    st.counters["points_before"] = double(st.range(0));
}

}  // namespace

BENCHMARK(bmHandleReading)->ArgsProduct({{0, 360000, 3000000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(bmRepaint)->Arg(0)->Arg(360000)->Arg(1620000)->Arg(3000000)->Unit(benchmark::kMillisecond);
BENCHMARK(bmClickLatency)->Arg(0)->Arg(360000)->Arg(3000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
#ifdef KAVORN_SIM_PATH
    // A child run by printShares: one scene, measured in its own process.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], bench::ShareSceneOption) == 0) {
            QApplication app(argc, argv);
            return bench::measureShareScene(app.arguments());
        }
    }
#endif
    // Our own options, taken out before Google Benchmark reads the rest.
    int shareSeconds = 20;
    int shareRuns = 1;
    QString shareFilter;
    bool shares = true;
    bool benchmarks = true;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--share-seconds") == 0 && i + 1 < argc)
            shareSeconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--share-runs") == 0 && i + 1 < argc)
            shareRuns = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--share-scenes") == 0 && i + 1 < argc)
            shareFilter = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--no-share") == 0)
            shares = false;
        else if (std::strcmp(argv[i], "--share-only") == 0)
            benchmarks = false;
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    rest.push_back(nullptr);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(restCount, rest.data());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmarks)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef KAVORN_SIM_PATH
    if (shares)
        bench::printShares(QCoreApplication::applicationFilePath(), shareSeconds, shareRuns, shareFilter);
#else
    (void)shares;
    (void)shareRuns;
#endif
    return 0;
}
