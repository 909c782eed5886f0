// kavorn-cli against the simulated instrument on a pseudo-terminal (POSIX
// only: the simulator needs a pseudo-terminal; each run of kavorn-cli is
// measured with wait4, which gives the processor time and the peak resident
// memory of that one process).
//
// Prints, for "kavorn-cli download" of N records with the simulator paced at
// 460800 baud: the wall time from start to exit, the line's own time for the
// dump packets with their markers, the ratio of the two, the processor time
// (user + system) and the peak resident memory of kavorn-cli, and whether
// the file equals the simulator's memory. For "kavorn-cli status" with the
// instrument on the first port probed: the wall time of K runs, start to exit.
// For "kavorn-cli stream" into a CSV file for S seconds: the readings written
// and the processor share of kavorn-cli.
// Figures only: nothing here fails on a slow machine.

#include "core/dump/DumpParser.h"
#include "core/dump/TransferTexts.h"
#include "core/protocol/SessionTypes.h"
#include "measured_process_posix.h"
#include "support/SimProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace kavorn;

namespace {

using Measure = kavorn::bench::ProcessFigures;

// Runs kavorn-cli with `args`, its standard output and error going to
// `outputPath`, the simulator's device as the only port.
Measure runCli(const std::vector<std::string>& args, const std::string& device, const std::string& outputPath)
{
    std::vector<std::string> env = kavorn::bench::environmentWithout({"KAVORN_EXTRA_PORTS", "KAVORN_NO_SYSTEM_PORTS"});
    env.push_back("KAVORN_EXTRA_PORTS=" + device);
    env.push_back("KAVORN_NO_SYSTEM_PORTS=1");
    std::vector<std::string> argStrings{KAVORN_CLI_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    return kavorn::bench::runMeasured(argStrings, env, outputPath);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("KAVORN_SIM"))
        qputenv("KAVORN_SIM", KAVORN_SIM_PATH);

    qint32 records = RecordCapacity;
    int statusRuns = 5;
    int streamSeconds = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--records" && i + 1 < args.size())
            records = args[++i].toInt();
        else if (args[i] == "--status-runs" && i + 1 < args.size())
            statusRuns = std::max(1, args[++i].toInt());
        else if (args[i] == "--stream-seconds" && i + 1 < args.size())
            streamSeconds = std::max(1, args[++i].toInt());
    }

    QTemporaryDir dir;
    const QString memory = dir.filePath("memory.dat");
    test::SimProcess sim;
    if (!sim.start({"--records", QString::number(records), "--save-memory", memory}, 60000)) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    const std::string device = sim.devicePath().toStdString();
    const std::string output = dir.filePath("cli-output.txt").toStdString();

    std::printf("kavorn-cli status, instrument on the only port probed, %d runs\n", statusRuns);
    std::vector<double> walls;
    for (int i = 0; i < statusRuns; ++i) {
        const Measure m = runCli({"status"}, device, output);
        if (m.exitCode != 0) {
            std::printf("  run %d: exit code %d (see %s)\n", i + 1, m.exitCode, output.c_str());
            return 1;
        }
        walls.push_back(m.wallSeconds);
        if (i == 0)
            std::printf("  first run: processor %.3f s, peak resident %.1f MiB\n", m.cpuSeconds, m.peakKiB / 1024.0);
    }
    std::sort(walls.begin(), walls.end());
    std::printf("  start to exit          min %.3f s, median %.3f s, max %.3f s\n", walls.front(),
                walls[walls.size() / 2], walls.back());

    // The continuous stream, 100 readings a second, into a CSV file. The
    // search and the status read before it cost a few milliseconds.
    std::printf("kavorn-cli stream --seconds %d --csv FILE\n", streamSeconds);
    std::fflush(stdout);
    const QString csv = dir.filePath("stream.csv");
    const Measure s =
        runCli({"stream", "--seconds", std::to_string(streamSeconds), "--csv", csv.toStdString()}, device, output);
    const qsizetype lines = readAll(csv).count('\n');
    std::printf("  exit code              %d\n", s.exitCode);
    std::printf("  readings written       %lld (%.1f a second)\n", static_cast<long long>(lines - 1),
                double(lines - 1) / s.wallSeconds);
    std::printf("  processor time         %.3f s (%.2f %% of one core over %.1f s)\n", s.cpuSeconds,
                100.0 * s.cpuSeconds / s.wallSeconds, s.wallSeconds);
    if (s.exitCode != 0)
        return 1;

    const qint32 packets = DumpPlan{records}.packets();
    const double wire = double(nominalTransferMs(packets)) / 1000.0;
    std::printf("kavorn-cli download of %d records (%d packets), simulator paced at %lld bytes/s\n", records, packets,
                static_cast<long long>(LineBytesPerSecond));
    std::fflush(stdout);
    const QString file = dir.filePath("download.dat");
    const Measure d = runCli({"download", file.toStdString()}, device, output);
    const bool same = d.exitCode == 0 && readAll(file) == readAll(memory);
    std::printf("  exit code              %d\n", d.exitCode);
    std::printf("  start to exit          %.3f s (search and status included)\n", d.wallSeconds);
    std::printf("  line's own time        %.3f s\n", wire);
    std::printf("  ratio                  %.4f\n", d.wallSeconds / wire);
    std::printf("  processor time         %.3f s (%.2f %% of the run)\n", d.cpuSeconds,
                100.0 * d.cpuSeconds / d.wallSeconds);
    std::printf("  peak resident memory   %.1f MiB\n", d.peakKiB / 1024.0);
    std::printf("  file identical to the simulator's memory: %s\n", same ? "yes" : "NO");
    return same ? 0 : 2;
}
