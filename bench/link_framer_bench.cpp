// Framing speed alone, in memory: a full memory dump (8389 packets) fed in
// reads of various sizes, and acquisition readings.

#include "core/link/Framer.h"

#include <benchmark/benchmark.h>

using namespace kavorn;

namespace {

// Builds one 1200-byte payload whose values stay below 0x90, wraps it in the two markers and
// repeats that packet 8389 times. At 1206 bytes a packet the stream is 10,117,134 bytes long,
// reserved up front.
QByteArray dumpStream()
{
    QByteArray payload(1200, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i % 0x90);
    QByteArray wire = dumpStartMarker() + payload + dumpStopMarker();
    QByteArray stream;
    stream.reserve(wire.size() * 8389);
    for (int i = 0; i < 8389; ++i)
        stream += wire;
    return stream;
}

void bmDumpFraming(benchmark::State& state)
{
    // Built once and shared by the runs of every read size, outside the timed loop.
    static const QByteArray stream = dumpStream();
    const qsizetype read = state.range(0);
    std::vector<QByteArray> out;
    for (auto _ : state) {
        // A new framer for each pass, so no partial packet is carried over from the previous one.
        Framer framer;
        framer.setFraming(dumpFraming());
        out.clear();
        // The last read is cut to what is left: with reads of 4096 bytes, 2470 full ones leave 14.
        for (qsizetype at = 0; at < stream.size(); at += read)
            framer.feed(QByteArrayView(stream).sliced(at, std::min(read, stream.size() - at)), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(bmDumpFraming)->Arg(32)->Arg(512)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

void bmAcquisitionFraming(benchmark::State& state)
{
    QByteArray stream;
    for (int i = 0; i < 100000; ++i)
        stream += acquisitionMarker() + QByteArray::fromHex("0102030405") + char(i % 256);
    std::vector<QByteArray> out;
    for (auto _ : state) {
        Framer framer;
        framer.setFraming(acquisitionFraming());
        out.clear();
        // A reading is 9 bytes, three of marker and six of data, so each feed brings exactly one
        // and the fixed slice ends on the stream's end.
        for (qsizetype at = 0; at < stream.size(); at += 9)
            framer.feed(QByteArrayView(stream).sliced(at, 9), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(bmAcquisitionFraming)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
