// Framing of the instrument's byte stream into packets.

#include "core/link/Framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kavorn::Framer;
using kavorn::Framing;

namespace {

// Feeds byte chunks to a Framer and compares the packets that come out with the expected ones,
// both rendered as hex text. One table of cases serves two tests: the first feeds the chunks as
// listed, the second joins them and cuts the stream again at every position. The later tests
// follow the framer's state from one call to the next: bytes still waiting, the length limit, and
// what a change of framing keeps or forgets.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The framer holds an unfinished packet from one chunk to the next and is not reset here, so bytes
// left by an earlier call still count.
std::vector<QByteArray> feedAll(Framer& framer, const std::vector<QByteArray>& chunks)
{
    std::vector<QByteArray> out;
    for (const QByteArray& c : chunks)
        framer.feed(c, out);
    return out;
}

// Brackets keep packet boundaries visible: "ab" gives [61 62], "a" and "b" give [61][62], and an
// empty packet still shows as [].
std::string show(const std::vector<QByteArray>& packets)
{
    std::string s;
    for (const QByteArray& p : packets)
        s += "[" + p.toHex(' ').toStdString() + "]";
    return s;
}

struct Case {
    const char* name;
    Framing framing;
    std::vector<QByteArray> chunks;
    std::vector<QByteArray> packets;
};

// Cases copies these framings, and objects at file scope are initialized in order of declaration,
// so they must stay above it.
const Framing Text = kavorn::textReplyFraming();
const Framing Acquisition = kavorn::acquisitionFraming();
const Framing Dump = kavorn::dumpFraming();
const Framing DumpStream = kavorn::dumpStreamFraming(1);

// Framings written in place list start string, stop string and packet size. With size 6,
// "#ab%cdef%" gives "ab%cde" and the left-over "f%" is dropped. In the false marker case the six
// bytes after the first marker are 90 96 96 96 0a 0b, so the real marker is swallowed as data and
// framing recovers at the next one.
const std::vector<Case> Cases = {
    {"bytes around a text packet are dropped", Text, {"xx#abc%yy", "#d%"}, {"abc", "d"}},
    {"packet completed by a second read", Text, {"#ab", "c%"}, {"abc"}},
    {"empty packet", Text, {"#%"}, {""}},
    {"two packets in one read, nothing lost", Text, {"#a%#b%"}, {"a", "b"}},
    {"greeting body begins with #", Text, {"##KAVORN%"}, {"#KAVORN"}},
    {"start string inside a body is data", Text, {"#a#b%"}, {"a#b"}},
    {"fixed-size reading, next marker stays pending",
     Acquisition,
     {hex("969696010203040506969696 07")},
     {hex("010203040506")}},
    {"fixed-size reading completed later",
     Acquisition,
     {hex("969696010203040506969696 07"), hex("0809 0a0b0c")},
     {hex("010203040506"), hex("0708090a0b0c")}},
    {"marker bytes inside a reading are data",
     Acquisition,
     {hex("969696 019696 969696 969696")},
     {hex("019696969696")}},
    // A time stamp never begins with 0x96: a longer run of it is a stray
    // byte before the marker, and the reading after it is read whole.
    {"a stray marker byte between readings",
     Acquisition,
     {hex("969696 010203040506 96 969696 0a0b0c0d0e0f")},
     {hex("010203040506"), hex("0a0b0c0d0e0f")}},
    {"a run of marker bytes split over reads",
     Acquisition,
     {hex("9696"), hex("9696"), hex("96"), hex("96 0a0b0c"), hex("0d0e0f")},
     {hex("0a0b0c0d0e0f")}},
    {"a false marker followed by other bytes spoils one reading, the next is found again",
     Acquisition,
     {hex("969696 90 969696 0a0b0c0d0e0f 969696 111213141516")},
     {hex("909696960a0b"), hex("111213141516")}},
    {"the run rule is the acquisition framing's only", Text, {"###a%"}, {"##a"}},
    {"three-byte start split over two reads",
     Acquisition,
     {hex("9696"), hex("96 010203040506")},
     {hex("010203040506")}},
    {"start split over three reads",
     Acquisition,
     {hex("96"), hex("96"), hex("96"), hex("0102030405"), hex("06")},
     {hex("010203040506")}},
    {"false start before the real one",
     Acquisition,
     {hex("9696 00 96"), hex("9696 aabbccddeeff")},
     {hex("aabbccddeeff")}},
    {"both strings empty: nothing, whatever the size", {{}, {}, 6}, {"abcdefghijkl", "mnop"}, {}},
    {"packet size wins over the stop string", {"#", "%", 6}, {"#ab%cdef%"}, {"ab%cde"}},
    {"no start string: packets end at each stop string", {{}, "%", 0}, {"ab%cd%e"}, {"ab", "cd"}},
    {"start string but no stop string and no size: never ends", {"#", {}, 0}, {"#abc", "def%"}, {}},
    {"dump packet with the start marker in its payload",
     Dump,
     {hex("969798 01969798 02 9a9b9c")},
     {hex("01969798 02")}},
    {"dump stop marker split across reads",
     Dump,
     {hex("969798 0102 9a"), hex("9b"), hex("9c 969798 03 9a9b9c")},
     {hex("0102"), hex("03")}},
    {"stop marker in a payload cuts the packet there",
     Dump,
     {hex("969798 01 9a9b9c 02 9a9b9c 969798 03 9a9b9c")},
     {hex("01"), hex("03")}},
};

TEST(Framer, EdgeCases)
{
    for (const Case& c : Cases) {
        Framer framer;
        framer.setFraming(c.framing);
        EXPECT_EQ(show(feedAll(framer, c.chunks)), show(c.packets)) << c.name;
    }
}

// Any split of the stream into reads gives the same packets as one read.
TEST(Framer, SameResultForEverySplit)
{
    for (const Case& c : Cases) {
        QByteArray whole;
        for (const QByteArray& chunk : c.chunks)
            whole += chunk;
        Framer reference;
        reference.setFraming(c.framing);
        // The reference is the framer's own result for a single read, not the table's packets;
        // EdgeCases is what ties the rows to fixed results.
        const std::string expected = show(reference.feed(whole));
        // Both ends are included, so one of the two reads is empty at cut 0 and at the full size.
        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            Framer framer;
            framer.setFraming(c.framing);
            const auto packets = feedAll(framer, {whole.left(cut), whole.mid(cut)});
            EXPECT_EQ(show(packets), expected) << c.name << ", cut at " << cut;
        }
        Framer bytewise;
        bytewise.setFraming(c.framing);
        std::vector<QByteArray> packets;
        // The view points at the loop variable, which changes on each pass, so the framer must
        // copy any byte it keeps.
        for (char byte : whole)
            bytewise.feed(QByteArrayView(&byte, 1), packets);
        EXPECT_EQ(show(packets), expected) << c.name << ", byte by byte";
    }
}

TEST(Framer, WaitingBytesBeforeAStartAreBounded)
{
    Framer framer;
    framer.setFraming(Dump);
    // The dump marker is 96 97 98: its first two bytes must survive the clearing of the 100000
    // others.
    framer.feed(QByteArray(100000, 'x') + hex("9697"));
    EXPECT_EQ(framer.pendingSize(), 2);  // only what may begin the marker
    EXPECT_EQ(show(framer.feed(hex("98 11 9a9b9c"))), show({hex("11")}));
}

TEST(Framer, OverlongPacketIsDroppedAndFramingResumes)
{
    Framer framer(64);
    framer.setFraming(Text);
    EXPECT_TRUE(framer.feed("#" + QByteArray(40, 'a')).empty());
    // The body now has 80 bytes, over the limit of 64. All 80 count as dropped, the start string
    // does not, and the framer looks for a start again.
    EXPECT_TRUE(framer.feed(QByteArray(40, 'b')).empty());
    EXPECT_EQ(framer.overflowCount(), 1u);
    EXPECT_EQ(framer.droppedBytes(), 80u);
    EXPECT_FALSE(framer.startSeen());
    // The rest of the runaway body is skipped up to the next start string.
    EXPECT_EQ(show(framer.feed("ccc%#ok%")), show({"ok"}));

    // Too long is too long, also when the whole packet comes in one read.
    Framer once(64);
    once.setFraming(Text);
    // The limit is inclusive: a body of 65 bytes is dropped, one of 64 comes out.
    EXPECT_EQ(show(once.feed("#" + QByteArray(65, 'a') + "%#" + QByteArray(64, 'b') + "%")),
              show({QByteArray(64, 'b')}));
    EXPECT_EQ(once.droppedBytes(), 65u);
}

TEST(Framer, NewFramingAppliesToBytesNotYetFramed)
{
    Framer framer;
    framer.setFraming(Text);
    // A text body in progress when the application switches to the dump.
    EXPECT_TRUE(framer.feed("#partial" + hex("969798 01")).empty());
    // The waiting bytes are searched again with the new markers: "partial" is skipped, 969798 is
    // found, and 01 becomes the first byte of the packet.
    framer.setFraming(Dump);
    EXPECT_EQ(show(framer.feed(hex("02 9a9b9c"))), show({hex("0102")}));
}

TEST(Framer, SameFramingAgainKeepsThePacketInProgress)
{
    Framer framer;
    framer.setFraming(Acquisition);
    EXPECT_TRUE(framer.feed(hex("969696 0102")).empty());
    // If this call started the framing afresh, 01 02 would be lost and the four bytes that follow
    // would have no marker before them.
    framer.setFraming(Acquisition);  // the red button sets it before every command
    EXPECT_EQ(show(framer.feed(hex("03040506"))), show({hex("010203040506")}));
}

// Bytes left from the text framing came before the dump was asked for: no
// part of the stream the dump receives.
TEST(Framer, WholeStreamForgetsTheBytesOfTheFramingBefore)
{
    Framer framer;
    framer.setFraming(Text);
    EXPECT_TRUE(framer.feed("#partial").empty());
    framer.setFraming(DumpStream);
    // Then every chunk as it comes, markers and all.
    EXPECT_EQ(show(feedAll(framer, {hex("969798 01 9a"), hex("9b9c"), {}, hex("00")})),
              show({hex("969798 01 9a"), hex("9b9c"), hex("00")}));
    // Nothing is held back, not even the 9a that could begin a stop marker, and the empty chunk
    // gave no packet.
    EXPECT_EQ(framer.pendingSize(), 0);
    framer.setFraming(Text);  // after the dump, replies are framed again
    EXPECT_EQ(show(framer.feed("#ok%")), show({QByteArray("ok")}));
}

TEST(Framer, LargeDumpPacketsComeOutWhole)
{
    Framer framer;
    framer.setFraming(Dump);
    QByteArray payload;
    // Payload bytes run from 00 to 8f, below every marker byte, so no marker can appear inside a
    // payload.
    for (int i = 0; i < 1200; ++i)
        payload += char(i % 0x90);
    const QByteArray wire = hex("969798") + payload + hex("9a9b9c");
    std::vector<QByteArray> out;
    QByteArray stream;
    for (int i = 0; i < 50; ++i)
        stream += wire;
    // One packet takes 1206 bytes on the wire, which is 2 more than a multiple of 7, so the cuts
    // fall at a different place in each following packet's markers. The last read has only 2
    // bytes.
    for (qsizetype at = 0; at < stream.size(); at += 7)
        framer.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(7, stream.size() - at)), out);
    ASSERT_EQ(out.size(), 50u);
    for (const QByteArray& p : out)
        EXPECT_EQ(p, payload);
    EXPECT_EQ(framer.pendingSize(), 0);
}

}  // namespace
