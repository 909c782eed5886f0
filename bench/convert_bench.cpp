// Conversion of a full instrument memory (1677680 slots, headers included)
// into CSV: wall time and peak memory, against the time to copy a file of
// the CSV's size on the same disk. Prints the figures; checks nothing.
//
//   bench_convert [--dir FOLDER] [--runs N]
//
// FOLDER (default: a temporary folder) receives the files; the copy is made
// there too so both figures come from the same disk. Every run reads files
// the previous run has just touched, so both sides work from the page cache.

#include "process_memory.h"

#include "core/files/Converter.h"
#include "core/files/RawFormat.h"
#include "core/protocol/SessionTypes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kavorn;

namespace {

constexpr qint64 MeasuresPerSequence = 180000;  // 30 minutes at 100 a second

// Writes a raw file of `slotCount` slots: a header every MeasuresPerSequence
// measures, time stamps counting up from 21:30 UT, light values spread over
// the whole 24-bit range so that some take 8 digits. Streams in blocks.
bool makeRawFile(const QString& path, qint64 slotCount, qint64* sequences, qint64* measures)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = SequenceHeader::fromTexts("213000", "140315", "483812345", "002171234").encode();
    QByteArray block;
    block.reserve(1 << 20);
    quint32 stamp = 7740000;
    quint32 seed = 12345;
    qint64 sinceHeader = MeasuresPerSequence;
    *sequences = 0;
    *measures = 0;
    qint64 left = slotCount;
    char slot[SlotSize];
    while (left > 0) {
        if (sinceHeader == MeasuresPerSequence && left >= 7) {
            block.append(header);
            left -= 7;
            sinceHeader = 0;
            ++*sequences;
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        encodeRecord(slot, {stamp, (seed >> 8) & 0xFFFFFF});
        block.append(slot, SlotSize);
        stamp = (stamp + 1) % quint32(StampsPerDay);
        --left;
        ++sinceHeader;
        ++*measures;
        if (block.size() >= (1 << 20) - 64) {
            if (f.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return f.write(block) == block.size();
}

// Copies `from` to `to` with reads and writes of `blockSize` bytes, as a
// plain program would.
bool copyByBlocks(const QString& from, const QString& to, qint64 blockSize)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<char> buffer(static_cast<size_t>(blockSize));
    for (;;) {
        const qint64 n = in.read(buffer.data(), qint64(buffer.size()));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.write(buffer.data(), n) != n)
            return false;
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Wall time and processor time (user and system, which includes the
// kernel's copying into the page cache) of each run, in milliseconds.
struct Times {
    std::vector<double> wall, cpu;
    bool ok() const { return !wall.empty(); }
};

template <typename F>
Times timeRuns(int runs, F&& f)
{
    Times times;
    for (int i = 0; i < runs; ++i) {
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer t;
        t.start();
        if (!f())
            return {};
        times.wall.push_back(double(t.nsecsElapsed()) / 1e6);
        times.cpu.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    }
    return times;
}

// An output that throws its bytes away, to time the formatting alone.
class Discard : public QIODevice {
public:
    Discard() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString folder;
    int runs = 7;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir"))
            folder = args[++i];
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[++i].toInt());
    }
    QTemporaryDir temp;
    if (folder.isEmpty())
        folder = temp.path();
    const QDir dir(folder);

    const qint64 rssStart = bench::peakResidentBytes();

    qint64 sequences = 0, measures = 0;
    const QString smallRaw = dir.filePath(QStringLiteral("small.dat"));
    const QString fullRaw = dir.filePath(QStringLiteral("full.dat"));
    if (!makeRawFile(smallRaw, RecordCapacity / 16, &sequences, &measures)
        || !makeRawFile(fullRaw, RecordCapacity, &sequences, &measures)) {
        std::fprintf(stderr, "cannot write the raw files in %s\n", qPrintable(folder));
        return 1;
    }
    const qint64 rssAfterGeneration = bench::peakResidentBytes();

    // A sixteenth of the memory first: if the peak does not move when the
    // full memory is converted, memory use does not grow with the file.
    const ConversionResult small = convertFile(smallRaw, dir.filePath(QStringLiteral("small.csv")));
    const qint64 rssAfterSmall = bench::peakResidentBytes();

    ConversionResult full;
    const QString fullCsv = dir.filePath(QStringLiteral("full.csv"));
    const Times convertMs = timeRuns(runs, [&] {
        full = convertFile(fullRaw, fullCsv);
        return full.status == ConversionStatus::Done;
    });
    const qint64 rssAfterFull = bench::peakResidentBytes();
    if (!convertMs.ok() || small.status != ConversionStatus::Done) {
        std::fprintf(stderr, "conversion failed: %s\n", qPrintable(full.message));
        return 1;
    }

    // The same conversion from memory to nowhere: what the formatting costs
    // without any disk.
    QByteArray rawBytes;
    {
        QFile f(fullRaw);
        if (f.open(QIODevice::ReadOnly))
            rawBytes = f.readAll();
    }
    const Times formatMs = timeRuns(runs, [&] {
        QBuffer in(&rawBytes);
        in.open(QIODevice::ReadOnly);
        Discard out;
        return convertRawToCsv(in, out).status == ConversionStatus::Done;
    });
    rawBytes = QByteArray();

    const QString copyTarget = dir.filePath(QStringLiteral("copy.csv"));
    const Times copyMs = timeRuns(runs, [&] { return copyByBlocks(fullCsv, copyTarget, 1 << 20); });
    const Times smallCopyMs = timeRuns(runs, [&] { return copyByBlocks(fullCsv, copyTarget, 1 << 16); });
    const Times qtCopyMs = timeRuns(runs, [&] {
        QFile::remove(copyTarget);
        return QFile::copy(fullCsv, copyTarget);
    });

    // Under a loaded machine the wall medians swing widely; the fastest run
    // and the processor time are the steadier figures.
    auto row = [](const char* what, const Times& t) {
        std::printf("  %-30s %8.1f %8.1f %8.1f\n", what, median(t.wall),
                    *std::min_element(t.wall.begin(), t.wall.end()), median(t.cpu));
    };
    const double convMin = *std::min_element(convertMs.wall.begin(), convertMs.wall.end());
    const double convCpu = median(convertMs.cpu);
    // The reference is the faster of the two block copies.
    const double copyMin = std::min(*std::min_element(copyMs.wall.begin(), copyMs.wall.end()),
                                    *std::min_element(smallCopyMs.wall.begin(), smallCopyMs.wall.end()));
    const double copyCpu = std::min(median(copyMs.cpu), median(smallCopyMs.cpu));

    std::printf("Conversion of a full memory (%d slots)\n", RecordCapacity);
    std::printf("  raw file   %10lld bytes (%.1f MiB), %lld sequences, %lld measures\n", (long long)full.rawSize,
                mib(full.rawSize), (long long)full.sequences, (long long)full.measures);
    std::printf("  CSV file   %10lld bytes (%.1f MiB)\n", (long long)full.bytesWritten, mib(full.bytesWritten));
    std::printf("  %d runs, in ms                  wall med wall min  cpu med\n", runs);
    row("conversion (file to file)", convertMs);
    row("formatting alone (memory)", formatMs);
    row("copy of the CSV, 1 MiB blocks", copyMs);
    row("copy of the CSV, 64 KiB blocks", smallCopyMs);
    row("copy of the CSV, QFile::copy", qtCopyMs);
    std::printf("  conversion: %.1f ns per measure (fastest run)\n", convMin * 1e6 / double(full.measures));
    std::printf("  ratio conversion / faster block copy: %.2f fastest wall, %.2f cpu (goal: 3 or less)\n",
                convMin / copyMin, copyCpu > 0 ? convCpu / copyCpu : 0.0);
    if (rssStart >= 0) {
        std::printf(
            "  peak resident set: at start %.1f MiB, after writing the raw files %.1f MiB,\n"
            "    after converting 1/16 of a memory %.1f MiB, after the full memory %.1f MiB\n"
            "    (growth from 1/16 to the full memory: %.2f MiB)\n",
            mib(rssStart), mib(rssAfterGeneration), mib(rssAfterSmall), mib(rssAfterFull),
            mib(rssAfterFull - rssAfterSmall));
        std::printf("  resident set now: %.1f MiB\n", mib(bench::currentResidentBytes()));
    } else {
        std::printf("  peak resident set: not available on this system\n");
    }
    return 0;
}
