// "kavorn --plot" on a converted full memory (1677640 measures in 4
// sequences), each run a whole process measured with wait4 (POSIX only):
// wall time from start to exit, processor time (user + system) and peak
// resident memory of that one process. Compared with reading the file alone:
// a plain copy to /dev/null by cat, and the viewer's reader in a process of
// its own. Prints the figures; checks nothing.
//
//   bench_plot [--dir FOLDER] [--runs N]
//
// FOLDER (default: a temporary folder) receives the converted file and the
// pictures. Processor time is the steadier figure on a shared machine. Every run reads the file the previous run has
// just read, so all of them work from the page cache.

#include "core/files/SequenceStore.h"
#include "core/protocol/SessionTypes.h"
#include "measured_process_posix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kavorn;

namespace {

constexpr int Sequences = 4;
constexpr qint64 Measures = 1677640;

using Measure = kavorn::bench::ProcessFigures;

// Runs the program with its arguments, output to /dev/null (errors to
// `errors`), without a display: the plot must find the offscreen platform
// by itself.
Measure run(const std::vector<std::string>& args, const std::string& errors)
{
    return kavorn::bench::runMeasured(
        args, kavorn::bench::environmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}), "/dev/null",
        errors);
}

// Four sequences of an eclipse seen from a field station: light that
// drifts, a dip of 60 % in the middle, some noise. Stamps of the first
// start at 09:00 UT, each sequence ten minutes after the last.
bool writeConvertedMemory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    block.reserve(1 << 22);
    quint32 seed = 2024;
    qint64 stamp = 9 * 3600 * RecordsPerSecond;
    for (int s = 0; s < Sequences; ++s) {
        const qint64 count = Measures / Sequences + (s < Measures % Sequences ? 1 : 0);
        const qint64 seconds = stamp / RecordsPerSecond;
        block += QStringLiteral(
                     "Time : %1:%2:%3\r\nDate : 08/04/24\r\nLatitude : 48\u00b038.12345\r\n"
                     "Longitude : 002\u00b017.1234\r\n")
                     .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                     .toUtf8();
        char line[32];
        for (qint64 i = 0; i < count; ++i) {
            const double x = double(i) / double(count) - 0.5;
            const double dip = 1.0 - 0.6 * std::exp(-x * x / 0.01);
            seed = seed * 1103515245u + 12345u;
            const int light = int(400000.0 * (1.0 + 0.1 * x) * dip) + int((seed >> 16) % 2000);
            std::snprintf(line, sizeof line, "%07lld;%07d\r\n", static_cast<long long>(stamp % StampsPerDay), light);
            block.append(line, 17);
            ++stamp;
            if (block.size() > (1 << 22) - 64) {
                if (file.write(block) != block.size())
                    return false;
                block.resize(0);
            }
        }
        stamp += 600 * RecordsPerSecond;
    }
    return file.write(block) == block.size();
}

void report(const char* what, std::vector<Measure> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Measure& a, const Measure& b) { return a.wallSeconds < b.wallSeconds; });
    const Measure& median = runs[runs.size() / 2];
    double peak = 0;
    for (const Measure& m : runs)
        peak = std::max(peak, m.peakKiB / 1024.0);
    std::printf("  %-44s min %6.3f s  median %6.3f s  cpu %6.3f s  peak %6.1f MiB\n", what, runs.front().wallSeconds,
                median.wallSeconds, median.cpuSeconds, peak);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Helper modes, each in a process of its own: the reader alone, and the
    // writing of the file (so that this launcher stays small: a child
    // started with posix_spawn begins with the launcher's peak memory).
    if (argc == 3 && std::string(argv[1]) == "--read") {
        const LoadResult loaded = loadConvertedCsv(QString::fromLocal8Bit(argv[2]));
        return loaded.ok() && loaded.store.measureCount() == Measures ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--write")
        return writeConvertedMemory(QString::fromLocal8Bit(argv[2])) ? 0 : 1;

    std::string folder;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dir" && i + 1 < argc)
            folder = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir temporary;
    const QDir dir(folder.empty() ? temporary.path() : QString::fromLocal8Bit(folder.c_str()));
    const std::string file = dir.filePath("full.csv").toStdString();
    const std::string errors = dir.filePath("errors.txt").toStdString();
    const std::string self = argv[0];
    if (run({self, "--write", file}, errors).exitCode != 0) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }

    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    std::printf("converted full memory: %lld measures in %d sequences, %.1f MiB; %d runs each, no display\n",
                static_cast<long long>(Measures), Sequences,
                double(QFileInfo(QString::fromStdString(file)).size()) / (1024.0 * 1024.0), runs);
    std::printf("  (a peak below %.1f MiB, this launcher's own, shows as that figure)\n",
                double(own.ru_maxrss) / 1024.0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"cat full.csv > /dev/null", {"cat", file}},
        {"reader alone (load into the store)", {self, "--read", file}},
        {"kavorn --plot --sequence all --png",
         {KAVORN_APP_PATH, "--plot", file, "--sequence", "all", "--png", dir.filePath("out.png").toStdString()}},
        {"kavorn --plot --sequence all --pdf",
         {KAVORN_APP_PATH, "--plot", file, "--sequence", "all", "--pdf", dir.filePath("out.pdf").toStdString()}},
        {"kavorn --plot (sequence 1) --png",
         {KAVORN_APP_PATH, "--plot", file, "--png", dir.filePath("one.png").toStdString()}},
        {"kavorn --plot --help (start and exit)", {KAVORN_APP_PATH, "--plot", "--help"}},
    };
    for (const Case& c : cases) {
        std::vector<Measure> measured;
        for (int i = 0; i < runs; ++i) {
            const Measure m = run(c.args, errors);
            if (m.exitCode != 0) {
                std::printf("  %s: exit code %d (see %s)\n", c.what, m.exitCode, errors.c_str());
                return 1;
            }
            measured.push_back(m);
        }
        report(c.what, measured);
    }
    int pictures = 0;
    for (int s = 1; s <= Sequences; ++s)
        pictures += QFile::exists(dir.filePath(QStringLiteral("out_sequence%1.png").arg(s))) ? 1 : 0;
    std::printf("  pictures written by --sequence all --png: %d of %d\n", pictures, Sequences);
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("  load average during the runs: %.2f (wall times grow with it, processor times much less)\n",
                    load[0]);
    return pictures == Sequences ? 0 : 1;
}
