// The properties the fuzz targets check, run on the awkward inputs of the
// instrument's formats and on every input the fuzzing has ever failed on
// (kept under inputs/<target>/ once the fault was fixed, beside the inputs
// the fuzzers start from).

#include "InputChecks.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <string>
#include <vector>

using namespace kavorn::fuzz;

namespace {

using Check = std::string (*)(const std::uint8_t*, std::size_t);

// The tests take an empty returned text as a pass; any other text shows in the failure output
// beside the case's name. The bytes are handed over in place with their length, so zeros inside an
// input reach the check.
std::string run(Check check, const QByteArray& input)
{
    return check(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
}

struct Case {
    const char* name;
    QByteArray input;
};

// The size is explicit because a byte array made from a bare literal ends at its first zero: the
// marker slot BB BB BB 00 00 00 would come out three bytes long. It must not exceed the literal's
// length.
QByteArray bytes(const char* text, int size)
{
    return QByteArray(text, size);
}

// --- Framer runs: a pending limit, then operations -------------------------

QByteArray limit(int n)
{
    // Stored less one, so limit(1) gives byte 0 and limit(128) gives 0x7F; the next value, 0x80,
    // is the one defaultLimit() uses.
    return QByteArray(1, char(n - 1));
}  // 1..128
QByteArray defaultLimit()
{
    return QByteArray(1, '\x80');
}
// Operation 0: a length byte, then that many bytes for one read. feed("#ab") becomes 00 03 23 61
// 62. The length has a single byte, so a chunk must stay within 255 bytes.
QByteArray feed(const QByteArray& chunk)
{
    return QByteArray(1, '\0') + char(chunk.size()) + chunk;
}
QByteArray standardFraming(int which)
{
    return QByteArray(1, '\x05') + char(which);
}  // text, acquisition, dump
// Choice 3 of operation 5, after the standard choices 0 to 2, carries its own strings, each behind
// a length byte. The packet size is stored plus two so that small negative sizes fit: -2 becomes
// 0, 0 becomes 2 and 6 becomes 8.
QByteArray framing(const QByteArray& start, const QByteArray& stop, int size)
{
    return QByteArray("\x05\x03", 2) + char(start.size()) + start + char(stop.size()) + stop + char(size + 2);
}
QByteArray resetFramer()
{
    return QByteArray(1, '\x06');
}

const QByteArray Acq = bytes("\x96\x96\x96", 3);
const QByteArray DumpStart = bytes("\x96\x97\x98", 3);

// --- Conversion: a block size, then the raw file ---------------------------

QByteArray blockSize(int n)
{
    return QByteArray(1, char(n - 1));
}  // 1..128
// Two 24-bit numbers, high byte first: slot(15000, 500) gives 00 3A 98 00 01 F4. Bits above the
// 24th are dropped.
QByteArray slot(quint32 stamp, quint32 light)
{
    const char b[6] = {char(stamp >> 16), char(stamp >> 8), char(stamp),
                       char(light >> 16), char(light >> 8), char(light)};
    return QByteArray(b, 6);
}
// 42 bytes, the length of seven slots: 6 of marker, 21 of fields, 3 zeros, 9 of longitude, 3
// zeros. Fields given by a caller must also be 21 bytes long, or everything after them shifts.
QByteArray header(const QByteArray& fields = "123456150115483812345")
{
    // marker slot, time, date, latitude, gap, longitude, gap
    return bytes("\xBB\xBB\xBB\x00\x00\x00", 6) + fields + QByteArray(3, '\0') + "002171234" + QByteArray(3, '\0');
}

// The literals are split after the degree sign because a hex escape takes in every hex digit that
// follows: \xB0 directly before 38 would be read as one oversized escape. The position is the one
// header() spells as 483812345 and 002171234.
const QByteArray Lines =
    "Time : 12:34:56\r\nDate : 15/01/15\r\nLatitude : 48\xC2\xB0"
    "38.12345\r\n"
    "Longitude : 002\xC2\xB0"
    "17.1234\r\n";

// Uses EXPECT rather than ASSERT, so a failing case does not keep the later ones from running.
void expectAllPass(Check check, const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(run(check, c.input), "") << c.name;
}

}  // namespace

// Each feed() stands for one read, so splitting a text over two feeds cuts a marker or a packet.
// The limit(4) case starts 03, then 05 00, then 00 09 and the nine bytes of #abcdefgh. The
// expected packets are not written here: a name tells the situation, and checkFramer judges the
// outcome.
TEST(FuzzProperties, FramerRuns)
{
    expectAllPass(
        checkFramer,
        {
            {"markers and stray bytes in one read",
             defaultLimit() + standardFraming(0) + feed("xx#abc%yy") + feed("#d%")},
            {"packet over two reads", defaultLimit() + standardFraming(0) + feed("#ab") + feed("c%")},
            {"empty packet, two packets in one read",
             defaultLimit() + standardFraming(0) + feed("#%") + feed("#a%#b%")},
            {"fixed size, next start pending", defaultLimit() + standardFraming(1) + feed(Acq + "123456" + Acq + "7")},
            {"start string over three reads",
             defaultLimit() + standardFraming(1) + feed("\x96") + feed("\x96") + feed(QByteArray("\x96") + "123456")},
            {"no markers at all", defaultLimit() + framing("", "", 6) + feed("abcdefghijkl")},
            {"no start string, stop string only", limit(3) + framing("", "%", 0) + feed("ab%cdef%gh")},
            {"packet size wins over the stop string", defaultLimit() + framing("#", "%", 6) + feed("#ab%def%")},
            {"zero and negative packet sizes",
             defaultLimit() + framing("#", "%", -2) + feed("#a%") + framing("#", "%", 0)},
            {"body beyond the limit dropped, framing resumes",
             limit(4) + standardFraming(0) + feed("#abcdefgh") + feed("%#ab%")},
            {"body beyond the limit within one read", limit(2) + standardFraming(0) + feed("#abcdef%#ab%")},
            {"framing changed inside a packet",
             defaultLimit() + standardFraming(0) + feed("#ab" + Acq) + standardFraming(1) + feed("123456")},
            {"stop string over two reads",
             defaultLimit() + standardFraming(2) + feed(DumpStart + "abc\x9A\x9B") + feed("\x9C")},
            {"overlapping stop string", defaultLimit() + framing("<", "%%", 0) + feed("<a%") + feed("%%b")},
            {"reset drops a half packet",
             defaultLimit() + standardFraming(0) + feed("#abc") + resetFramer() + feed("d%#e%")},
        });
}

// A complete reply has 47 bytes: 3 of number, 4 + 7 for the count, 3 + 10 for the day, 1 + 8 for
// the start and 3 + 8 for the duration. The short case has 46, the one with trailing text 55.
TEST(FuzzProperties, ConfigurationReplies)
{
    expectAllPass(
        checkConfiguration,
        {
            {"example reply", "007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00"},
            {"full memory", "123MEM=1677680FD=14/03/2015@24:00:00DR=05:00:00"},
            {"count above the capacity", "999MEM=9999999FD=xx/xx/xxxx@99:99:99DR=99:99:99"},
            {"one record short", "007MEM=1677679FD=14/03/2015@21:30:00DR=02:00:00trailing"},
            {"letters in the count", "007MEM=00A0000FD=14/03/2015@21:30:00DR=02:00:00"},
            {"one character short", "007MEM=0000000FD=14/03/2015@21:30:00DR=02:00:0"},
            {"number not a number", " 7 MEM=0000000FD=14/03/2015@21:30:00DR=02:00:00"},
            {"control bytes in the start", QByteArray("007MEM=0000000FD=14/03/2015@\r\n\x01\x7f:00:00DR=02:00:00", 47)},
            {"empty", ""},
        });
}

TEST(FuzzProperties, ConfigurationCommands)
{
    // Number (two bytes, less 100), text kind, then the lengths and texts of
    // the memory field, day, start and duration.
    auto command = [](const QByteArray& day, const QByteArray& start, const QByteArray& duration) {
        // The first three bytes need an explicit size, as two of them are zero. Lengths are taken
        // from the texts, so a case can change a text freely; only the 7 has to match 1677680 by
        // hand.
        return QByteArray("\x6b\x00\x00", 3) + char(7) + "1677680" + char(day.size()) + day + char(start.size()) + start
               + char(duration.size()) + duration;
    };
    // The accented case is spelled out because its third byte is 1 where the lambda puts 0. Its
    // day has ten characters but eleven bytes, and the length byte counts bytes. The day with a
    // line end keeps ten bytes, so only its content is unusual.
    expectAllPass(
        checkConfiguration,
        {
            {"accepted window", command("14/03/2015", "21:30:00", "02:00:00")},
            {"other day separators", command("14-03.2015", "00:00:00", "99:99:99")},
            {"start at midnight refused", command("14/03/2015", "24:00:00", "02:00:00")},
            {"line end inside the day refused", command("14/03\r\n015", "21:30:00", "02:00:00")},
            {"accented text refused", QByteArray("\x6b\x00\x01", 3) + char(7) + "1677680" + char(11)
                                          + "14/03/201\xC3\xA9" + char(8) + "21:30:00" + char(8) + "02:00:00"},
        });
}

TEST(FuzzProperties, RawFiles)
{
    // An ordinary slot, then one with both fields at the largest 24-bit value; 12 bytes together.
    const QByteArray measures = slot(15000, 500) + slot(0xFFFFFF, 0xFFFFFF);
    std::vector<Case> cases = {
        {"empty file", blockSize(7)},
        {"measures only", blockSize(1) + measures},
        {"header alone", blockSize(5) + header()},
        {"two headers in a row", blockSize(42) + header() + header()},
        {"measures before the first header", blockSize(128) + measures + header() + measures},
        {"marker slot with a second field", blockSize(6) + bytes("\xBB\xBB\xBB\x12\x34\x56", 6) + header().mid(6)},
        {"cut inside a measure", blockSize(4) + measures + slot(1, 2).left(4)},
        {"cut inside a header", blockSize(3) + measures + header().left(16)},
        {"cut inside the marker", blockSize(3) + measures + bytes("\xBB\xBB", 2)},
        {"line ends among the header characters", blockSize(9) + header("12\r\n56150115483812345") + measures},
        {"non-ASCII header characters", blockSize(11) + header(QByteArray(21, '\xC3')) + measures},
    };
    // Every block size across a header.
    for (int n = 1; n <= 50; ++n)
        cases.push_back({"block sizes across a header", blockSize(n) + measures + header() + measures});
    // In the loop's file the header takes bytes 12 to 53 of 66, so each block size from 1 to 50
    // puts a block boundary inside it: 13 cuts at 13, 26, 39 and 52, and 50 cuts at 50.
    expectAllPass(checkConversion, cases);
}

TEST(FuzzProperties, ConvertedFiles)
{
    // The lines of 4095 and 4096 digits sit on either side of the length limit, each followed by
    // an ordinary measure.
    const std::vector<Case> texts = {
        {"two sequences", Lines + "0015000;0000500\r\n16777215;16777215\r\n" + Lines + "8639999;0000001"},
        {"measures before the first header", "0000001;0000002\r\n" + Lines + "0000003;0000004\r\n"},
        {"sequence without measures", Lines + Lines + "0000001;0000002\r\n"},
        {"header cut short", "Time : x\r\nDate"},
        {"blank lines and blanks after a measure", "\r\n  \r\n0000001;0000002 \t\r\n\n"},
        {"invalid measure", Lines + "0000001;0000002\r\n12a;5\r\n0000003;0000004\r\n"},
        {"number of ten digits", "1234567890;1\r\n"},
        {"line of the longest length", QByteArray(4095, '1') + "\r\n0000001;0000002\r\n"},
        {"line one byte too long", QByteArray(4096, '1') + "\r\n0000001;0000002\r\n"},
        {"long header line of invalid UTF-8", "T" + QByteArray(4000, '\xFF') + "\r\nD\r\nL\r\nL\r\n1;2\r\n"},
        {"carriage returns only", "0000001;0000002\r0000003;0000004\r"},
    };
    // Two leading bytes choose how the text is cut into blocks.
    std::vector<Case> cases;
    // Eleven texts by eleven choices make 121 runs. Choices 0 to 7 vary the low three bits alone;
    // 8, 13 and 19 combine a higher bit with low bits 0, 5 and 3. The second leading byte stays
    // zero.
    for (const Case& t : texts)
        for (const int choice : {0, 1, 2, 3, 4, 5, 6, 7, 8 | 0, 8 | 5, 16 | 3})
            cases.push_back({t.name, QByteArray(1, char(choice)) + '\0' + t.input});
    expectAllPass(checkCsvLoader, cases);
}

TEST(FuzzProperties, KeptInputs)
{
    // The fuzzers' starting inputs and every input they have failed on: each
    // target has some, so this runs on every build.
    const struct {
        // The framer folder is listed twice because two checks, checkFramer and checkDump, run on
        // the same inputs.
        const char* target;
        Check check;
    } targets[] = {
        {"framer", checkFramer},         {"framer", checkDump},          {"configuration", checkConfiguration},
        {"conversion", checkConversion}, {"csv_loader", checkCsvLoader}, {"notes_reader", checkNotesReader},
    };
    for (const auto& t : targets) {
        const QDir dir(QStringLiteral(KAVORN_REGRESSION_INPUTS "/") + QLatin1String(t.target));
        const QStringList names = dir.entryList(QDir::Files);
        // Without this, a wrong path or an empty folder would give the loop below nothing to do
        // and the test would pass.
        EXPECT_FALSE(names.isEmpty()) << "no input kept in " << dir.path().toStdString();
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            // ASSERT leaves the whole test, so an unreadable file also stops the targets after it,
            // whereas a failed check lets them run.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(run(t.check, file.readAll()), "") << t.target << "/" << name.toStdString();
        }
    }
}
