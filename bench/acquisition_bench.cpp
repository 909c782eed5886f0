// Live acquisition figures (Google Benchmark), with 0, 360,000 (an hour at 100
// readings a second) and 3,000,000 (a night) points already on the chart:
//   BM_HandleReading      cost of one reading: labels, chart point (log off/on)
//   BM_Repaint            one repaint of the chart
//   BM_ClickLatency       readings at 100 a second for 3 s with the bounded
//                         repaints running; how late a posted event (a click)
//                         is served, worst case, in milliseconds
// Run: bench_acquisition (offscreen unless QT_QPA_PLATFORM says otherwise).

#include "gui/SharedState.h"
#include "gui/pages/ChartFeed.h"
#include "gui/pages/LiveAcquisition.h"
#include "core/link/SerialLink.h"
#include "gui/widgets/RedButton.h"

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace kavorn;

namespace {

QByteArray Reading(quint32 stamp, quint32 light)
{
    const char bytes[6] = {char(stamp >> 16), char(stamp >> 8), char(stamp),
                           char(light >> 16), char(light >> 8), char(light)};
    return QByteArray(bytes, 6);
}

// The acquisition page's controls and its behaviour, with `points` readings
// already plotted (one a hundredth of a second apart, a noisy light level).
struct Bench {
    explicit Bench(qsizetype points)
    {
        auto named = [](auto* w, const char* name) { w->setObjectName(QLatin1String(name)); return w; };
        named(new QRadioButton(&form), "RadioButton_AcquisitionEnContinu");
        commanded = named(new QRadioButton(&form), "RadioButton_AcquisitionCommandee");
        logBox = named(new QCheckBox(&form), "CheckBox_AcquisitionDans1Fichier");
        named(new RedButton(&form), "BoutonRouge");
        named(new QLabel(&form), "Label_Datation");
        named(new QLabel(&form), "Label_ValeurBrute");
        chart = named(new QCustomPlot(&form), "Chart");
        chart->setGeometry(-8, 107, 415, 305);
        named(new QPushButton(&form), "Button_ClearGraph");
        form.resize(420, 464);
        form.show();
        QApplication::processEvents();

        acq = new LiveAcquisition(form, state, link);
        for (qsizetype i = 0; i < points; ++i)
            acq->chartFeed().addPoint(double(i), Light(i));
        next = quint32(points);
        acq->chartFeed().repaintNow();
    }

    static double Light(qsizetype i) { return 100000.0 + double((i * 7919) % 20000); }

    void feedOne()
    {
        acq->HandleAcquisitionPacket(Reading(next, quint32(Light(next))));
        ++next;
    }

    SharedState state;
    SerialLink link;
    QWidget form;
    QRadioButton* commanded = nullptr;
    QCheckBox* logBox = nullptr;
    QCustomPlot* chart = nullptr;
    LiveAcquisition* acq = nullptr;
    quint32 next = 0;
};

void BM_HandleReading(benchmark::State& st)
{
    Bench bench(st.range(0));
    QTemporaryDir dir;
    if (st.range(1)) {
        bench.acq->chooseLogFile = [&] { return dir.filePath("bench.csv"); };
        bench.commanded->click();
        bench.logBox->click();
    }
    for (auto _ : st)
        bench.feedOne();
    st.counters["points_before"] = double(st.range(0));
    st.SetLabel(st.range(1) ? "log on" : "log off");
    bench.acq->closeLiveLog();
}

void BM_Repaint(benchmark::State& st)
{
    Bench bench(st.range(0));
    for (auto _ : st)
        bench.acq->chartFeed().repaintNow();
    st.counters["points"] = double(st.range(0));
    st.counters["repaint_ms"] =
        benchmark::Counter(double(bench.acq->chartFeed().lastRepaintNs()) / 1e6);
}

void BM_ClickLatency(benchmark::State& st)
{
    Bench bench(st.range(0));
    for (auto _ : st) {
        int repaints = 0;
        QObject::connect(bench.chart, &QCustomPlot::afterReplot, [&] { ++repaints; });

        QTimer stream;  // the instrument: one reading every 10 ms
        stream.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stream, &QTimer::timeout, [&] { bench.feedOne(); });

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
        st.counters["readings_per_s"] = double(bench.next - quint32(st.range(0))) / 3.0;
        st.counters["last_repaint_ms"] = double(bench.acq->chartFeed().lastRepaintNs()) / 1e6;
    }
    st.counters["points_before"] = double(st.range(0));
}

}  // namespace

BENCHMARK(BM_HandleReading)->ArgsProduct({{0, 360000, 3000000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(360000)->Arg(3000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickLatency)->Arg(0)->Arg(360000)->Arg(3000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
