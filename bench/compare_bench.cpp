// Comparison figures on ten full memories (ten converted files of 1,677,640
// measures, 16.8 million points): processor time to load them all, repaint
// time after a zoom and a pan, resident memory per point above what the
// program held before loading, and the time and peak memory of
// "kavorn --plot ... --overlay" on the same files.
//
//   bench_compare [--dir FOLDER]   FOLDER keeps the files between runs

#include "core/compare/CompareLoader.h"
#include "core/protocol/SessionTypes.h"
#include "gui/chart/CompareChart.h"
#include "process_memory.h"
#ifdef KAVORN_APP_PATH
#include "measured_process_posix.h"
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kavorn;

namespace {

constexpr int Files = 10;
// Each measure is a line of exactly 17 bytes, so one file holds 1,677,640 × 17 = 28,519,880 bytes
// after its header.
constexpr qint64 MeasuresPerFile = 1677640;

// One full memory recorded at place `n` on the day of the eclipse of
// 12 August 2026: a slow dip of light around a minimum, with noise.
void writeFullMemory(const QString& path, int n)
{
    // A finished file is strictly larger than its measures because the header adds to them, so it
    // is reused as it stands. A missing file has size 0 and is written. The test looks at the size
    // alone, so a change to the contents below needs an emptied folder to take effect.
    if (QFileInfo(path).size() > MeasuresPerFile * 17)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // For n = 3 this gives 15:09:00, latitude 43°10 and longitude 003°20. The minutes must agree
    // with `start` below.
    QByteArray block = QStringLiteral(
                           "Time : 15:%1:00\r\nDate : 12/08/26\r\nLatitude : 4%2°10.00000\r\n"
                           "Longitude : 00%3°20.0000\r\n")
                           .arg(n * 3, 2, 10, QLatin1Char('0'))
                           .arg(n % 10)
                           .arg(n % 10)
                           .toUtf8();
    // The flush threshold stays 64 bytes under this reserve, so a 17-byte line always fits without
    // the block being reallocated.
    block.reserve(1 << 22);
    // Stamps count hundredths of a second since midnight: n = 3 gives (54000 + 540) × 100 =
    // 5454000, which is 15:09:00.
    const qint32 start = (15 * 3600 + n * 180) * 100;
    // Each file's minimum comes 6000 readings, or 60 s, later in its recording than the one
    // before. As its start is also 180 s later, the dips lie 240 s apart by time of day.
    const double minimum = MeasuresPerFile / 2.0 + n * 6000;
    char line[24];
    for (qint64 i = 0; i < MeasuresPerFile; ++i) {
        const double dip = std::exp(-std::pow((i - minimum) / 150000.0, 2));
        // The light falls from about 800000 to 80000 at the minimum, plus 0 to 1999 of noise
        // computed from i and n, so a rewritten file has the same values. It never needs more than
        // six digits.
        const int light = int(800000 * (1 - 0.9 * dip)) + int((i * 7919 + n * 131) % 2000);
        std::snprintf(line, sizeof line, "%07d;%07d\r\n", int((start + i) % StampsPerDay), light);
        // 7 digits, a semicolon, 7 digits and the line end make 17. The fixed length holds only
        // while both numbers fit their width; the largest stamp, in the last file, is 7239639.
        block.append(line, 17);
        if (block.size() > (1 << 22) - 64) {
            file.write(block);
            // Unlike clear(), resize(0) keeps the reserved capacity for the next block.
            block.resize(0);
        }
    }
    file.write(block);
}

// Wall and processor time taken from one common start. On POSIX std::clock adds up the time of all
// threads, so the processor figure can exceed the wall figure when work runs in parallel. Call
// restart() before reading either.
class Stopwatch {
public:
    void restart()
    {
        m_cpu = std::clock();
        m_wall.start();
    }
    double cpuMs() const { return double(std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC; }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    QString figures() const
    {
        return QStringLiteral("%1 ms  (cpu %2 ms)").arg(wallMs(), 8, 'f', 1).arg(cpuMs(), 7, 'f', 1);
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu = 0;
};

// The slowest of `runs` repaints after `move` changes the view.
template <typename Move>
QString repaint(QCustomPlot& plot, CompareChart& chart, int runs, Move move)
{
    double worstWall = 0;
    double worstCpu = 0;
    Stopwatch t;
    for (int i = 0; i < runs; ++i) {
        move(i);
        // Started after the move, so changing the range is not timed, while refitting the values
        // and painting are.
        t.restart();
        chart.fitValuesToView();
        // An immediate refresh paints before returning; a queued one would leave the painting
        // outside the measured time.
        plot.replot(QCustomPlot::rpImmediateRefresh);
        // The two maxima are kept separately and may come from different runs.
        worstWall = std::max(worstWall, t.wallMs());
        worstCpu = std::max(worstCpu, t.cpuMs());
    }
    return QStringLiteral("%1 ms  (cpu %2 ms)  slowest of %3")
        .arg(worstWall, 8, 'f', 1)
        .arg(worstCpu, 7, 'f', 1)
        .arg(runs);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTemporaryDir temporary;
    // Without a value after --dir, the temporary folder is used, and it is deleted with its files
    // at exit.
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    const QString dir = dirAt > 0 && dirAt + 1 < args.size() ? args[dirAt + 1] : temporary.path();
    QDir().mkpath(dir);

    std::vector<CompareEntry> entries;
    qint64 fileBytes = 0;
    for (int n = 0; n < Files; ++n) {
        const QString path = QDir(dir).filePath(QStringLiteral("memoire%1.csv").arg(n));
        writeFullMemory(path, n);
        entries.push_back({path, 1, 0});
        fileBytes += QFileInfo(path).size();
    }

    QCustomPlot plot;
    plot.resize(1004, 719);
    plot.show();
    CompareChart chart(plot);
    // Lets the empty window be shown and painted first, so its memory counts in the baseline and
    // not against the points.
    QApplication::processEvents();
    const qint64 baseline = bench::currentResidentBytes();

    Stopwatch t;
    t.restart();
    LoadedComparison loaded = loadComparison(entries);
    const QString load = t.figures();
    // A single file left out ends the run, since the goals are set for all ten.
    if (!loaded.leftOut.empty() || loaded.sequences.size() != size_t(Files)) {
        std::fprintf(stderr, "%s\n", qPrintable(loaded.problems().join(QLatin1Char('\n'))));
        return 1;
    }
    qint64 points = 0;
    qint64 held = 0;
    for (const auto& s : loaded.sequences) {
        points += s->size();
        held += s->bytesHeld();
    }

    t.restart();
    CompareSettings settings;
    settings.normalisation = Normalisation::Start;
    std::vector<ChartCurve> curves;
    for (size_t i = 0; i < loaded.sequences.size(); ++i)
        curves.push_back(
            {loaded.sequences[i], placeCurve(*loaded.sequences[i], 0, settings), legendName(*loaded.sequences[i])});
    chart.setCurves(std::move(curves), settings.alignment, settings.normalisation);
    plot.replot(QCustomPlot::rpImmediateRefresh);
    const QString firstPaint = t.figures();
    // Read before the zooms and pans, so it covers the loaded points and the first paint only.
    const qint64 resident = bench::currentResidentBytes();

    const QCPRange whole = plot.xAxis->range();
    const QString repaintWhole = repaint(plot, chart, 5, [](int) {});
    const QString repaintZoom = repaint(plot, chart, 5, [&](int i) {
        // `half` is a quarter of the whole range at i = 0 and a 64th at i = 4, so the view narrows
        // from 1/2 to 1/32 of the whole.
        const double half = whole.size() / (4 << i);
        plot.xAxis->setRange(whole.center() - half, whole.center() + half);
    });
    // Starts from the narrowest zoom, so the order of these calls matters. Ten steps of a tenth
    // move the view by one full width.
    const QString repaintPan = repaint(plot, chart, 10, [&](int) {
        const QCPRange r = plot.xAxis->range();
        plot.xAxis->setRange(r.lower + r.size() / 10, r.upper + r.size() / 10);
    });
    plot.xAxis->setRange(whole.center(), whole.center() + 2.0);
    const QString repaintSeconds = repaint(plot, chart, 3, [](int) {});
    const qint64 peak = bench::peakResidentBytes();

    // The MB printed are units of 1,048,576 bytes.
    const double mb = 1024.0 * 1024.0;
    std::printf("ten full memories: %lld points in %d files (%.1f MB)\n", static_cast<long long>(points), Files,
                fileBytes / mb);
    std::printf("  load all (goal: cpu < 1000 ms)          %s\n", qPrintable(load));
    std::printf("  place, normalise (start) + first paint  %s\n", qPrintable(firstPaint));
    std::printf("  repaint, all in view                    %s\n", qPrintable(repaintWhole));
    std::printf("  repaint after zoom (goal < 50 ms)       %s\n", qPrintable(repaintZoom));
    std::printf("  repaint after pan (goal < 50 ms)        %s\n", qPrintable(repaintPan));
    std::printf("  repaint, two seconds in view            %s\n", qPrintable(repaintSeconds));
    std::printf("  measures held                           %8.1f MB  (%.2f bytes a point)\n", held / mb,
                double(held) / double(points));
    std::printf("  resident above the start, after paint   %8.1f MB  (%.2f bytes a point; goal < 24)\n",
                (resident - baseline) / mb, double(resident - baseline) / double(points));
    std::printf("  peak resident above the start           %8.1f MB  (%.2f bytes a point)\n", (peak - baseline) / mb,
                double(peak - baseline) / double(points));

#ifdef KAVORN_APP_PATH
    // The command line on the same files, as a whole process.
    loaded = LoadedComparison();
    // The chart's curves refer to the loaded sequences too, so emptying `loaded` alone is not
    // enough to let go of the points before the child process runs.
    chart.setCurves({}, Alignment::TimeOfDay, Normalisation::None);
    std::vector<std::string> command{KAVORN_APP_PATH, "--plot"};
    for (const CompareEntry& e : entries)
        command.push_back(e.file.toStdString());
    for (const char* a : {"--overlay", "--normalise", "start", "--png"})
        command.push_back(a);
    command.push_back(QDir(dir).filePath(QStringLiteral("comparaison.png")).toStdString());
    // With both display variables removed, the child has to draw its picture without a desktop
    // session.
    const bench::ProcessFigures run = bench::runMeasured(
        command, bench::environmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), "/dev/null", "/dev/null");
    std::printf(
        "  kavorn --plot (10 files) --overlay --png  exit %d, %.1f ms (cpu %.1f ms), peak %.1f MB "
        "(%.2f bytes a point)\n",
        run.exitCode, run.wallSeconds * 1000, run.cpuSeconds * 1000, run.peakKiB / 1024.0,
        run.peakKiB * 1024.0 / double(points));
#endif
    return 0;
}
