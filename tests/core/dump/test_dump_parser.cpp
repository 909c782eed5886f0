// The dump's framing: a memory whose records hold the markers' bytes comes
// out whole however the line cuts it, and a damaged or unexpected stream
// keeps every byte, in a packet or set aside, and says which packets differ.

#include "DumpWire.h"

#include "core/dump/DumpParser.h"
#include "core/dump/TransferTexts.h"

#include <gtest/gtest.h>

#include <random>

using namespace kavorn;
using namespace kavorn::test;

namespace {

struct Parsed {
    QByteArray image;
    QByteArray strays;
    int packets = 0;
    int irregular = 0;
    qint64 accounted = 0;  // payloads, markers and stray bytes
    std::vector<DumpPacket> list;
};

void collect(DumpPieces& pieces, Parsed& parsed)
{
    for (DumpPacket& p : pieces.packets) {
        parsed.image += p.payload;
        ++parsed.packets;
        parsed.irregular += p.regular ? 0 : 1;
        parsed.accounted += p.payload.size() + 3 + (p.terminated ? 3 : 0);
        parsed.list.push_back(p);
    }
    for (const DumpStray& s : pieces.strays) {
        parsed.strays += s.bytes;
        parsed.accounted += s.bytes.size();
    }
    pieces.clear();
}

// Feeds `wire` in chunks of the given sizes (cycled), then ends the stream.
Parsed parse(qint32 announced, const QByteArray& wire, const std::vector<int>& chunks = {4096}, bool end = true)
{
    DumpParser parser(DumpPlan{announced});
    DumpPieces pieces;
    Parsed parsed;
    qsizetype at = 0;
    for (size_t i = 0; at < wire.size(); ++i) {
        const qsizetype n = std::min<qsizetype>(chunks[i % chunks.size()], wire.size() - at);
        parser.feed(QByteArrayView(wire).sliced(at, n), pieces);
        collect(pieces, parsed);
        at += n;
    }
    if (end) {
        parser.endOfStream(pieces);
        collect(pieces, parsed);
    }
    EXPECT_EQ(parser.streamBytes(), wire.size());
    return parsed;
}

}  // namespace

// Packets of 200 records; the progress bar counts the full ones.
TEST(DumpParser, PlanAndProgressBarFollowTheRecordCount)
{
    struct Case {
        qint32 records;
        qint32 packets;
        qint32 lastBytes;
        qint32 barMax;
    };
    const Case cases[] = {
        {0, 1, 0, 1},       // empty memory, or no status reply yet: one packet ends it
        {199, 1, 1194, 1},  // fewer than 200 records: the bar still has a maximum
        {200, 2, 0, 1},    {401, 3, 6, 2}, {1677680, 8389, 480, 8388},  // the whole memory
        {-5, 1, 0, 1},  // a malformed count never leaves the transfer waiting forever
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DumpPlan{c.records}.packets(), c.packets) << c.records;
        EXPECT_EQ(DumpPlan{c.records}.lastBytes(), c.lastBytes) << c.records;
        EXPECT_EQ(transferBarMaximum(c.records), c.barMax) << c.records;
    }
}

// Stop and start marker bytes inside the records never cut a packet, at any
// chunking of the line: one byte at a time, odd sizes, whole.
TEST(DumpParser, MarkerBytesInsideRecordsAtAnyChunking)
{
    for (const int records : {0, 1, 7, 199, 200, 201, 450, 3007}) {
        const QByteArray memory = memoryWithMarkerBytes(records);
        const QList<QByteArray> payloads = payloadsOf(memory);
        const QByteArray wire = wireOf(payloads);
        for (const std::vector<int>& chunks : {std::vector<int>{1}, {2, 5, 3}, {1206}, {1 << 20}}) {
            const Parsed parsed = parse(records, wire, chunks, false);  // complete without the end of stream
            EXPECT_EQ(parsed.image, joined(payloads)) << records << " records, chunk " << chunks[0];
            EXPECT_EQ(parsed.packets, payloads.size()) << records;
            EXPECT_EQ(parsed.irregular, 0) << records;
            EXPECT_TRUE(parsed.strays.isEmpty()) << records;
        }
    }
}

// Every way the line or the instrument departs from the announcement: each
// byte is in a payload or set aside, and the packets that differ are told.
TEST(DumpParser, DamagedOrUnexpectedStreamsKeepEveryByte)
{
    const QByteArray memory = memoryWithMarkerBytes(1521);  // 7 full packets and 121 records
    const QList<QByteArray> payloads = payloadsOf(memory);
    const QByteArray wire = wireOf(payloads);
    const qsizetype inPacket2 = 2 * 1206 + 3 + 500;

    struct Case {
        const char* name;
        qint32 announced;
        QByteArray wire;
        QByteArray image;  // what must be stored
        qsizetype strayBytes;
        int irregular;
        int packets;
    };
    QByteArray lost = wire;
    lost.remove(inPacket2, 1);
    QByteArray inserted = wire;
    inserted.insert(inPacket2, char(0x55));
    // Packet 1's start marker damaged: its bytes are outside any packet (a
    // memory without marker bytes, or the framing would find its footing
    // inside that packet's records).
    const QByteArray plain = memoryWithMarkerBytes(1521, false);
    const QList<QByteArray> plainPayloads = payloadsOf(plain);
    QByteArray badStart = wireOf(plainPayloads);
    badStart[1206 + 2] = char(0x99);
    QList<QByteArray> shortLast = payloads;
    shortLast.last().chop(6);
    QList<QByteArray> longer = payloadsOf(memoryWithMarkerBytes(1600));
    const Case cases[] = {
        {"one byte lost", 1521, lost, memory.left(inPacket2 - 2 * 6 - 3) + memory.mid(inPacket2 - 2 * 6 - 2), 0, 1, 8},
        {"one byte inserted", 1521, inserted, memory.left(inPacket2 - 15) + char(0x55) + memory.mid(inPacket2 - 15), 0,
         1, 8},
        {"start marker repeated between packets", 1521, wireOf(payloads, QByteArray("\x96\x97\x98", 3)), memory, 7 * 3,
         0, 8},
        {"noise between packets", 1521, wireOf(payloads, QByteArray("\x01\x9A\x9B", 3)), memory, 7 * 3, 0, 8},
        {"a record fewer than announced", 1521, wireOf(shortLast), memory.chopped(6), 0, 1, 8},
        {"announced more than the memory holds", 1600, wire, memory, 0, 1, 8},
        // The packet that should have been the last is longer, and so is the
        // surplus (one slot of erased memory).
        {"sent more than announced", 1521, wireOf(longer), joined(longer), 0, 2, 9},
        // The packets after it each move up one place: the last one found
        // is shorter than the full one it is taken for.
        {"a damaged start marker", 1521, badStart, plainPayloads[0] + joined(plainPayloads.mid(2)), 1206, 1, 7},
    };
    for (const Case& c : cases) {
        for (const std::vector<int>& chunks : {std::vector<int>{1}, {4096}}) {
            const Parsed parsed = parse(c.announced, c.wire, chunks);
            EXPECT_EQ(parsed.image, c.image) << c.name;
            EXPECT_EQ(parsed.strays.size(), c.strayBytes) << c.name;
            EXPECT_EQ(parsed.irregular, c.irregular) << c.name;
            EXPECT_EQ(parsed.packets, c.packets) << c.name;
            EXPECT_EQ(parsed.accounted, c.wire.size()) << c.name << ": every byte accounted for";
        }
    }
}

// A packet whose stop marker is not where the plan puts it waits for what
// follows: the next start marker, or the end of the stream.
TEST(DumpParser, AShortPacketEndsAtTheNextStartOrTheEndOfTheStream)
{
    const QByteArray memory = memoryWithMarkerBytes(1520);  // announced 1521: the last packet is 6 bytes short
    const QByteArray wire = wireOf(payloadsOf(memory));
    DumpParser parser(DumpPlan{1521});
    DumpPieces pieces;
    Parsed parsed;
    parser.feed(wire, pieces);
    collect(pieces, parsed);
    EXPECT_EQ(parsed.packets, 7);                   // the last one waits
    EXPECT_EQ(parser.waitingBytes(), 120 * 6 + 3);  // its payload and its stop marker
    parser.endOfStream(pieces);
    collect(pieces, parsed);
    ASSERT_EQ(parsed.packets, 8);
    EXPECT_EQ(parsed.image, memory);
    EXPECT_FALSE(parsed.list.back().regular);
    EXPECT_EQ(parsed.list.back().plannedBytes, 121 * 6);

    // A stream cut inside a packet keeps the bytes that came.
    const Parsed cut = parse(1521, wire.left(1206 + 700));
    EXPECT_EQ(cut.image, memory.left(1200 + 697));
    EXPECT_FALSE(cut.list.back().terminated);
}

TEST(DumpParser, RandomCutsOfAFullSizedDump)
{
    const QByteArray memory = memoryWithMarkerBytes(40000);
    const QList<QByteArray> payloads = payloadsOf(memory);
    const QByteArray wire = wireOf(payloads);
    std::mt19937 random(7);
    std::vector<int> chunks;
    for (int i = 0; i < 500; ++i)
        chunks.push_back(1 + int(random() % 3000));
    const Parsed parsed = parse(40000, wire, chunks, false);
    EXPECT_EQ(parsed.image, joined(payloads));
    EXPECT_EQ(parsed.irregular, 0);
}
