// Conversion of a full instrument memory (1677680 slots, headers included)
// into CSV: wall time and peak memory, against the time to copy a file of
// the CSV's size on the same disk. Prints the figures; checks nothing.
//
//   bench_convert [--dir FOLDER] [--runs N]
//
// FOLDER (default: a temporary folder) receives the files; the copy is made
// there too so both figures come from the same disk. Every run reads files
// the previous run has just touched, so both sides work from the page cache.

#include "convert_rss.h"

#include "app/SharedTypes.h"
#include "data/Converter.h"
#include "data/RawFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kavorn;

namespace {

constexpr qint64 MeasuresPerSequence = 180000;  // 30 minutes at 100 a second

// Writes a raw file of `slots` slots: a header every MeasuresPerSequence
// measures, time stamps counting up from 21:30 UT, light values spread over
// the whole 24-bit range so that some take 8 digits. Streams in blocks.
bool makeRawFile(const QString& path, qint64 slots, qint64* sequences, qint64* measures)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = SequenceHeader::FromTexts("213000", "140315", "483812345", "002171234").Encode();
    QByteArray block;
    block.reserve(1 << 20);
    quint32 stamp = 7740000;
    quint32 seed = 12345;
    qint64 sinceHeader = MeasuresPerSequence;
    *sequences = 0;
    *measures = 0;
    qint64 left = slots;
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
        EncodeRecord(slot, {stamp, (seed >> 8) & 0xFFFFFF});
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

// Copies `from` to `to` with 1 MiB reads and writes, as a plain program would.
bool copyByBlocks(const QString& from, const QString& to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<char> buffer(1 << 20);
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

template <typename F>
std::vector<double> timeRuns(int runs, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!f())
            return {};
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

double mib(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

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

    const qint64 rssStart = bench::convertPeakResidentBytes();

    qint64 sequences = 0, measures = 0;
    const QString smallRaw = dir.filePath(QStringLiteral("small.dat"));
    const QString fullRaw = dir.filePath(QStringLiteral("full.dat"));
    if (!makeRawFile(smallRaw, RecordCapacity / 16, &sequences, &measures)
        || !makeRawFile(fullRaw, RecordCapacity, &sequences, &measures)) {
        std::fprintf(stderr, "cannot write the raw files in %s\n", qPrintable(folder));
        return 1;
    }
    const qint64 rssAfterGeneration = bench::convertPeakResidentBytes();

    // A sixteenth of the memory first: if the peak does not move when the
    // full memory is converted, memory use does not grow with the file.
    const ConversionResult small = ConvertFile(smallRaw, dir.filePath(QStringLiteral("small.csv")));
    const qint64 rssAfterSmall = bench::convertPeakResidentBytes();

    ConversionResult full;
    const QString fullCsv = dir.filePath(QStringLiteral("full.csv"));
    const std::vector<double> convertMs = timeRuns(runs, [&] {
        full = ConvertFile(fullRaw, fullCsv);
        return full.Status == ConversionStatus::Done;
    });
    const qint64 rssAfterFull = bench::convertPeakResidentBytes();
    if (convertMs.empty() || small.Status != ConversionStatus::Done) {
        std::fprintf(stderr, "conversion failed: %s\n", qPrintable(full.Message));
        return 1;
    }

    const QString copyTarget = dir.filePath(QStringLiteral("copy.csv"));
    const std::vector<double> copyMs = timeRuns(runs, [&] { return copyByBlocks(fullCsv, copyTarget); });
    const std::vector<double> qtCopyMs = timeRuns(runs, [&] {
        QFile::remove(copyTarget);
        return QFile::copy(fullCsv, copyTarget);
    });

    const double conv = median(convertMs);
    const double copy = median(copyMs);
    std::printf("Conversion of a full memory (%d slots)\n", RecordCapacity);
    std::printf("  raw file         %10lld bytes (%.1f MiB), %lld sequences, %lld measures\n",
                (long long)full.RawSize, mib(full.RawSize), (long long)full.Sequences,
                (long long)full.Measures);
    std::printf("  CSV file         %10lld bytes (%.1f MiB)\n", (long long)full.BytesWritten,
                mib(full.BytesWritten));
    std::printf("  runs             %d (medians below; min %.1f ms / max %.1f ms for the conversion)\n",
                runs, *std::min_element(convertMs.begin(), convertMs.end()),
                *std::max_element(convertMs.begin(), convertMs.end()));
    std::printf("  conversion       %8.1f ms  (%.0f MiB/s of CSV, %.1f ns per measure)\n", conv,
                mib(full.BytesWritten) / (conv / 1000.0), conv * 1e6 / double(full.Measures));
    std::printf("  copy, 1 MiB blocks %6.1f ms  (a file of the CSV's size, same folder)\n", copy);
    std::printf("  copy, QFile::copy  %6.1f ms\n", median(qtCopyMs));
    std::printf("  ratio conversion / block copy: %.2f (goal: 3 or less)\n", conv / copy);
    if (rssStart >= 0) {
        std::printf("  peak resident set: at start %.1f MiB, after writing the raw files %.1f MiB,\n"
                    "    after converting 1/16 of a memory %.1f MiB, after the full memory %.1f MiB\n"
                    "    (growth from 1/16 to the full memory: %.2f MiB)\n",
                    mib(rssStart), mib(rssAfterGeneration), mib(rssAfterSmall), mib(rssAfterFull),
                    mib(rssAfterFull - rssAfterSmall));
        std::printf("  resident set now: %.1f MiB\n", mib(bench::convertCurrentResidentBytes()));
    } else {
        std::printf("  peak resident set: not available on this system\n");
    }
    return 0;
}
