/*
 * Runs raw input bytes through the framer, dump parser, configuration codec, raw-to-CSV converter,
 * CSV loader and notes reader, and holds the results against rules written out a second time in
 * plain form. The check functions at the end of each part are the entry points: they return an
 * empty string when the rules hold and otherwise the text of a broken rule, with the failed
 * condition where REQUIRE produced it. Most of them draw limits, block sizes, cuts and contents
 * from the input through a ByteSource, so one input reproduces one run. Models such as FramerModel
 * and convertPlainly give the expected result, and the checks compare it with the real one.
 * Helpers that return a string must have that string passed on by their caller, or the failure is
 * lost. No state outlives a call.
 */
#include "InputChecks.h"

#include "core/dump/DumpParser.h"
#include "core/files/Converter.h"
#include "core/files/NotesFile.h"
#include "core/files/RawFormat.h"
#include "core/files/SequenceStore.h"
#include "core/link/Framer.h"
#include "core/protocol/AcquisitionPacket.h"
#include "core/protocol/ConfigurationCommand.h"
#include "core/protocol/ConfigurationReply.h"
#include "core/protocol/SessionTypes.h"
#include "core/protocol/TimeTexts.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kavorn::fuzz {

namespace {

// Returns a description from the enclosing check when `cond` is false.
#define REQUIRE(cond, what)                            \
    do {                                               \
        if (!(cond))                                   \
            return std::string(what) + " [" #cond "]"; \
    } while (false)

// Draws values from the input bytes; an exhausted input gives zeros.
class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}

    bool empty() const { return m_p == m_end; }
    unsigned byte() { return m_p < m_end ? *m_p++ : 0u; }
    // Hands out at most what is left: the request is cut to the remaining length, so a caller may
    // get fewer bytes than it asked for, or none, and must not count on the size.
    QByteArray take(std::size_t n)
    {
        n = std::min<std::size_t>(n, std::size_t(m_end - m_p));
        QByteArray bytes(reinterpret_cast<const char*>(m_p), qsizetype(n));
        m_p += n;
        return bytes;
    }
    QByteArray rest() { return take(std::size_t(m_end - m_p)); }

private:
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
};

std::string str(qint64 v)
{
    return std::to_string(v);
}

// Counts U+0000 to U+001F and U+007F as control characters; U+0080 to U+009F are not looked for,
// so accented text passes.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// ---------------------------------------------------------------------------
// Framer

// The framing rules written out plainly, on one growing byte string, with no
// search offsets and no buffer reuse.
struct FramerModel {
    Framing framing;
    qsizetype limit = 1;
    // Bytes received but not yet handed over. Once `seen` is true the start string has already
    // been cut off the front, so the packet's own bytes begin at index 0.
    QByteArray pending;
    bool seen = false;
    quint64 dropped = 0;
    quint64 overflows = 0;

    // Setting an equal framing is a no-op, so a packet half received goes on. A different framing
    // forgets the start but keeps the pending bytes, to be searched again under the new rules;
    // only a whole-stream framing throws them away.
    void setFraming(const Framing& f)
    {
        if (f == framing)
            return;
        framing = f;
        seen = false;
        if (f.wholeStream)
            pending.clear();
    }

    void reset()
    {
        pending.clear();
        seen = false;
    }

    // Appends the chunk, then loops: find the start, cut one packet, look again, until the pending
    // bytes decide nothing more. One chunk may therefore give several packets, or none. Finished
    // packets are appended to `out`, which is not cleared here.
    void feed(const QByteArray& chunk, std::vector<QByteArray>& out)
    {
        // A whole stream passes straight through: the chunk becomes one packet, nothing is kept
        // pending and the limit does not apply. An empty chunk gives no packet.
        if (framing.wholeStream) {
            if (!chunk.isEmpty())
                out.push_back(chunk);
            return;
        }
        pending += chunk;
        const QByteArray& start = framing.startString;
        const QByteArray& stop = framing.stopString;
        const qsizetype size = framing.packetSize;
        for (;;) {
            if (!seen) {
                if (!start.isEmpty()) {
                    const qsizetype at = pending.indexOf(start);
                    if (at < 0) {
                        // Without a full start string, only a tail that could be its beginning is
                        // worth keeping. With start "ABC" and pending "xxAB", keep begins at 2,
                        // "AB" is a prefix and stays; with "xxAx" it falls to 0. Cutting less
                        // carefully would lose a start split between two chunks. The discarded
                        // bytes are not added to `dropped`.
                        qsizetype keep = std::min<qsizetype>(pending.size(), start.size() - 1);
                        while (keep > 0 && !start.startsWith(pending.right(keep)))
                            --keep;
                        pending = pending.right(keep);
                        break;
                    }
                    // Everything before the start string goes along with it, uncounted in
                    // `dropped`, as noise between packets.
                    pending.remove(0, at + start.size());
                    seen = true;
                    continue;
                }
                // With neither a start nor a stop string no packet can be told apart, even if a
                // size is set. The newest `limit` bytes are kept: with a limit of 4 and 6 pending
                // bytes, 2 are dropped and the last 4 stay.
                if (stop.isEmpty()) {
                    if (pending.size() > limit) {
                        dropped += quint64(pending.size() - limit);
                        pending = pending.right(limit);
                    }
                    break;
                }
                // A framing with a stop string but no start string treats the packet as begun at
                // once, so what follows a stop already belongs to the next packet.
                seen = true;
            }
            if (size > 0) {
                // Swallows repeats of the start string's last byte before the payload: start "AB"
                // and input "ABBBx" leave "x". It runs again on each pass while the packet waits,
                // so a run split between chunks is swallowed too, and must come before the size
                // test or the repeats would count as payload.
                while (framing.skipStartRun && !start.isEmpty() && !pending.isEmpty() && pending.at(0) == start.back())
                    pending.remove(0, 1);
                // A size above the limit is never delivered; its bytes pile up until the overflow
                // test after the loop drops them.
                if (pending.size() < size || size > limit)
                    break;
                out.push_back(pending.left(size));
                pending.remove(0, size);
                seen = false;
                continue;
            }
            if (stop.isEmpty())
                break;
            const qsizetype at = pending.indexOf(stop);
            if (at < 0)
                break;
            // A delimited packet of exactly `limit` bytes is still delivered. One byte more and it
            // is dropped as one overflow, counting its payload but not its stop string, and the
            // search goes on behind that stop.
            if (at > limit) {
                dropped += quint64(at);
                ++overflows;
            } else {
                out.push_back(pending.left(at));
            }
            pending.remove(0, at + stop.size());
            seen = false;
        }
        // A packet begun but not finished may not grow without end. With a limit of 4, a fifth
        // pending byte drops all five, adds one overflow and returns to looking for a start. The
        // test comes after the loop so that a stop string in the same chunk gets its chance first.
        if (seen && pending.size() > limit) {
            dropped += quint64(pending.size());
            ++overflows;
            pending.clear();
            seen = false;
        }
    }
};

// Four of the five choices are the framings the program itself uses. The last is made up from the
// input: start and stop strings of 0 to 4 bytes and a size from -2 to 13, so that empty markers
// and sizes that mean "no size" come up as well.
Framing framingFrom(ByteSource& in)
{
    switch (in.byte() % 5) {
        case 0:
            return textReplyFraming();
        case 1:
            return acquisitionFraming();
        case 2:
            return dumpFraming();
        case 3:
            return dumpStreamFraming(in.byte());
        default:
            break;
    }
    Framing f;
    f.startString = in.take(in.byte() % 5);
    f.stopString = in.take(in.byte() % 5);
    f.packetSize = qint32(in.byte() % 16) - 2;  // negative sizes too
    f.skipStartRun = (in.byte() & 1) != 0;
    return f;
}

// ---------------------------------------------------------------------------
// Configuration

std::optional<int> digitsOf(const QByteArray& bytes)
{
    // An empty field is unreadable, not zero. There is no overflow test: the callers pass at most
    // seven bytes, and 9999999 fits an int.
    if (bytes.isEmpty())
        return std::nullopt;
    int v = 0;
    for (const char c : bytes) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "hh?mm?ss" with any separators.
std::optional<int> clockSeconds(const QByteArray& bytes)
{
    // Reads the digits at 0, 3 and 6 and ignores what stands between them and how large they are:
    // "99:99:99" gives 356400 + 5940 + 99 = 362439. Whether the text is a proper time is tested
    // apart from this, in checkReplyDecoding.
    if (bytes.size() < 8)
        return std::nullopt;
    const auto h = digitsOf(bytes.mid(0, 2));
    const auto m = digitsOf(bytes.mid(3, 2));
    const auto s = digitsOf(bytes.mid(6, 2));
    if (!h || !m || !s)
        return std::nullopt;
    return *h * 3600 + *m * 60 + *s;
}

// Reads the fields again at their fixed places with digitsOf and clockSeconds and compares them
// with the decoder's. Only a short packet or an unreadable instrument number may refuse a reply;
// other bad fields must be flagged and given a default.
std::string checkReplyDecoding(const QByteArray& packet)
{
    const Result<ConfigurationReply> d = decodeConfigurationReply(packet);
    REQUIRE(d.ok() == d.reason().isEmpty(), "a reply is either decoded or refused with a message");
    REQUIRE(!hasControlCharacter(d.reason()), "the refusal message is readable text");
    // Must come before the fields are cut out, because the offsets below reach to byte 47.
    if (packet.size() < ConfigurationReplyLength) {
        REQUIRE(!d, "a short reply is refused");
        return {};
    }
    const auto number = digitsOf(packet.mid(0, 3));
    const auto start = clockSeconds(packet.mid(28, 8));
    const auto duration = clockSeconds(packet.mid(39, 8));
    REQUIRE(d.ok() == number.has_value(), "a whole reply is refused exactly when its number is not a number");
    if (!d)
        return {};
    const ConfigurationReply& r = d.value();
    REQUIRE(r.instrumentNumber == *number, "instrument number");
    const auto count = digitsOf(packet.mid(7, 7));
    // An unreadable record count is taken as a full memory, which makes the remaining time below
    // zero seconds rather than a promise of free space.
    REQUIRE(r.memoryRecordCount == count.value_or(RecordCapacity), "record count");
    REQUIRE((r.recordCountProblem == RecordCountProblem::Unreadable) == !count, "an unreadable count is flagged");
    REQUIRE((r.recordCountProblem == RecordCountProblem::AboveCapacity) == (count && *count > RecordCapacity),
            "a count above the capacity is flagged");
    REQUIRE(r.day == QString::fromLatin1(packet.mid(17, 10)), "day shown as received");
    REQUIRE(r.startText == QString::fromLatin1(packet.mid(28, 8)), "start text");
    REQUIRE(r.startSeconds == start.value_or(0), "start seconds");
    REQUIRE(r.durationField == QString::fromLatin1(packet.mid(39, 8)), "duration text");
    REQUIRE(r.durationSeconds == duration.value_or(0), "duration seconds");
    // Understood: two digits a part, ":" between, minutes and seconds below
    // 60, a start before 24:00:00.
    auto clockLike = [](const QByteArray& t) {
        // value_or(60) makes a part that is not two digits fail the "below 60" test, so one
        // comparison covers both cases. Hours need only be digits here: a duration may be
        // "99:00:00", while a start gets its limit of 24 below.
        return t.size() == 8 && t[2] == ':' && t[5] == ':' && digitsOf(t.mid(3, 2)).value_or(60) < 60
               && digitsOf(t.mid(6, 2)).value_or(60) < 60 && digitsOf(t.mid(0, 2)).has_value();
    };
    const QByteArray startBytes = packet.mid(28, 8), durationBytes = packet.mid(39, 8);
    // The hours are dereferenced only after clockLike has found them to be digits; the order of
    // the two operands matters.
    REQUIRE(r.startUnderstood == (clockLike(startBytes) && *digitsOf(startBytes.mid(0, 2)) < 24),
            "start understood exactly when it is a time of day");
    REQUIRE(r.durationUnderstood == clockLike(durationBytes), "duration understood exactly when it is hh:mm:ss");
    REQUIRE(!r.windowUnderstood() == !windowNotUnderstoodText(r).isEmpty(), "what is not understood is said");

    const qint32 remaining = remainingRecordingSecondsFor(r.memoryRecordCount);
    // The memory takes 100 records a second, and part seconds are cut off: 250 free records leave
    // 2 seconds. A count above the capacity gives 0 through max, not a negative time.
    REQUIRE(remaining == std::max(0, RecordCapacity - r.memoryRecordCount) / 100,
            "remaining time: whole seconds of the free records, never negative");
    REQUIRE(remainingRecordingText(remaining).startsWith(QStringLiteral("Il reste ")), "remaining time text");
    return {};
}

bool allAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Builds a command from arbitrary texts and then splits by case: refused texts need a readable
// message, accepted ones a command of fixed form that reads back as the same values through
// decodeConfigurationReply.
std::string checkCommand(ByteSource& in)
{
    // Gives -100 to 65435, so numbers below 0 and above 999 are tried along with the valid
    // three-digit ones.
    const qint32 number = qint32(in.byte() | (in.byte() << 8)) - 100;
    const bool utf8 = in.byte() & 1;
    // Takes up to `longest` bytes. The same bytes may be read as UTF-8 or as Latin-1, so
    // characters outside ASCII reach the checks in both ways.
    auto text = [&](unsigned longest) {
        const QByteArray bytes = in.take(in.byte() % (longest + 1));
        return utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    };
    const QString memory = text(9);
    MeasurementWindowTexts window;
    window.day = text(12);
    window.start = text(10);
    window.duration = text(10);

    const QByteArray command = configurationCommand(number, memory, window);
    // Tested before the texts are judged, because the length must stay within the buffer for
    // refused texts and out-of-range numbers too.
    REQUIRE(command.size() <= ConfigurationCommandMaxLength, "the command fits the instrument's buffer");
    const QString problem = checkConfigurationTexts(memory, window);
    if (!problem.isEmpty()) {
        REQUIRE(!hasControlCharacter(problem), "the refusal message is readable text");
        return {};
    }
    REQUIRE(allAscii(memory) && allAscii(window.day) && allAscii(window.start) && allAscii(window.duration),
            "accepted texts are plain ASCII");
    // The fixed length and the read-back below hold for three-digit numbers only; for others the
    // length limit above is all that is asked.
    if (number < 0 || number > 999)
        return {};
    REQUIRE(command.size() == 51, "an accepted command is 51 bytes, got " + str(command.size()));
    REQUIRE(command.startsWith("$C") && command.endsWith("\r\n"), "command frame");
    // One "$", one CR and one LF in the whole command prove that no text brought a frame character
    // of its own, which would let the instrument see a second command.
    REQUIRE(command.count('$') == 1 && command.count('\r') == 1 && command.count('\n') == 1,
            "an accepted command stays one command");

    // The instrument answers with the same fields at the same places.
    const Result<ConfigurationReply> back = decodeConfigurationReply(command.mid(2));
    // Dropping the leading "$C" leaves 49 bytes whose fields stand where a reply has them, so the
    // decoder can serve as the inverse of the command builder.
    REQUIRE(back.ok(), "an accepted command decodes as a reply");
    REQUIRE(back->instrumentNumber == number, "number read back");
    REQUIRE(back->memoryRecordCount == memory.toInt(), "memory field read back");
    REQUIRE(back->day == window.day, "day read back");
    REQUIRE(back->startText == window.start, "start read back");
    REQUIRE(back->durationField == window.duration, "duration read back");
    REQUIRE(back->startSeconds < 24 * 3600, "an accepted start is within the day");
    return {};
}

// Four bytes make any 32-bit value, negative ones and both extremes included, so durationText must
// cope with the whole range.
std::string checkTimeTexts(ByteSource& in)
{
    const auto seconds =
        qint32(quint32(in.byte()) | quint32(in.byte()) << 8 | quint32(in.byte()) << 16 | quint32(in.byte()) << 24);
    const QString clock = durationText(seconds, false);
    const QString units = durationText(seconds, true);
    REQUIRE(units.endsWith(QLatin1Char('s')), "duration with units");
    REQUIRE((seconds < 0) == clock.startsWith(QLatin1Char('-')), "sign of a duration");
    // Two digits of hours end at 359999 seconds, "99:59:59". From 360000 on the text may be
    // longer, so length and read-back are not asked for.
    if (seconds >= 0 && seconds < 100 * 3600) {
        REQUIRE(clock.size() == 8, "hh:mm:ss below 100 hours");
        REQUIRE(timeTextToSeconds(clock) == seconds, "hh:mm:ss reads back");
    }
    return {};
}

// ---------------------------------------------------------------------------
// Conversion

struct ModelSequence {
    // False for the measures found before any header; `lines` then stay empty.
    bool hasHeader = false;
    QByteArray lines[4];
    qsizetype count = 0;
};

struct ConversionModel {
    QByteArray csv;
    qint64 measures = 0;
    qint64 sequences = 0;
    // Offset behind the last whole slot. It equals the input's size when nothing was cut, and
    // otherwise is where the damage must be reported.
    qint64 consumed = 0;
    std::vector<qint32> stamps;
    std::vector<qint32> lights;
    std::vector<ModelSequence> parts;  // sequence 0 first when measures come before any header
};

// Highest byte first: 01 02 03 gives 65536 + 512 + 3 = 66051. The bytes are read as unsigned
// because a plain char of 0x80 or more may be negative and would spoil the sum of bits.
qint32 u24(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return qint32((b[0] << 16) | (b[1] << 8) | b[2]);
}

// Seven digits at least, so 42 becomes "0000042". Longer numbers are not cut: the largest 24-bit
// value, 16777215, comes out with its eight digits.
QByteArray padded(qint32 v)
{
    return QByteArray::number(v).rightJustified(7, '0');
}

// One slot at a time, with plain string formatting.
ConversionModel convertPlainly(const QByteArray& raw)
{
    // Walks the raw bytes slot by slot: a slot whose first three bytes are BB BB BB opens a
    // 42-byte header, any other is a 6-byte measure. It builds the CSV and the values together, so
    // checkConversion can use one for the converter and the other for the loader.
    ConversionModel m;
    const char* base = raw.constData();
    const qsizetype n = raw.size();
    qsizetype p = 0;
    while (n - p >= 6) {
        const char* s = base + p;
        if (u24(s) == 0xBBBBBB) {
            // A header cut short stops the walk with `p` still at its start, so none of its bytes
            // are written or counted as measures.
            if (n - p < 42)
                break;
            auto f = [&](int at, int width) { return QByteArray(s + at, width); };
            ModelSequence seq;
            seq.hasHeader = true;
            seq.lines[0] = "Time : " + f(6, 2) + ":" + f(8, 2) + ":" + f(10, 2);
            seq.lines[1] = "Date : " + f(12, 2) + "/" + f(14, 2) + "/" + f(16, 2);
            // C2 B0 is the degree sign in UTF-8. The header's other bytes are copied as they are,
            // so they may be line ends or invalid UTF-8, which checkConversion has to allow for.
            seq.lines[2] = "Latitude : " + f(18, 2) + "\xC2\xB0" + f(20, 2) + "." + f(22, 5);
            seq.lines[3] = "Longitude : " + f(30, 3) + "\xC2\xB0" + f(33, 2) + "." + f(35, 4);
            for (const QByteArray& line : seq.lines)
                m.csv += line + "\r\n";
            m.parts.push_back(seq);
            ++m.sequences;
            p += 42;
        } else {
            const qint32 stamp = u24(s);
            const qint32 light = u24(s + 3);
            m.csv += padded(stamp) + ";" + padded(light) + "\r\n";
            m.stamps.push_back(stamp);
            m.lights.push_back(light);
            // Measures ahead of the first header get a part of their own without raising
            // `sequences`, so `parts` may hold one entry more than that count: two headers after
            // loose measures give 2 sequences and 3 parts.
            if (m.parts.empty())
                m.parts.push_back(ModelSequence{});
            ++m.parts.back().count;
            ++m.measures;
            p += 6;
        }
    }
    m.consumed = p;
    return m;
}

struct ConversionRun {
    ConversionResult result;
    QByteArray csv;
    bool progressSound = true;
};

// Runs the real converter from one memory buffer to another and watches its progress calls on the
// way. The same done value may be reported twice, but it may not fall, pass the total, or come
// with a total other than the input's size.
ConversionRun convert(const QByteArray& raw, qint64 blockSize)
{
    ConversionRun run;
    QBuffer in;
    in.setData(raw);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&run.csv);
    out.open(QIODevice::WriteOnly);
    ConversionOptions options;
    options.blockSize = blockSize;
    qint64 last = 0;
    options.progress = [&](qint64 done, qint64 total) {
        if (done < last || done > total || total != raw.size())
            run.progressSound = false;
        last = done;
    };
    run.result = convertRawToCsv(in, out, options);
    return run;
}

// Leaves out rawSize and the CSV bytes, which checkConversion compares on its own.
bool sameCounts(const ConversionResult& a, const ConversionResult& b)
{
    return a.status == b.status && a.sequences == b.sequences && a.measures == b.measures && a.bytesRead == b.bytesRead
           && a.bytesWritten == b.bytesWritten && a.damageOffset == b.damageOffset
           && a.damageInHeader == b.damageInHeader;
}

// ---------------------------------------------------------------------------
// CSV loader

bool sameStore(const SequenceStore& a, const SequenceStore& b)
{
    // The sizes are compared first, so that the loop can use one index for both lists.
    if (a.stamps != b.stamps || a.lights != b.lights || a.sequences.size() != b.sequences.size())
        return false;
    for (size_t i = 0; i < a.sequences.size(); ++i) {
        const SequenceInfo& x = a.sequences[i];
        const SequenceInfo& y = b.sequences[i];
        if (x.number != y.number || x.hasHeader != y.hasHeader || x.first != y.first || x.count != y.count
            || x.timeLine != y.timeLine || x.dateLine != y.dateLine || x.latitudeLine != y.latitudeLine
            || x.longitudeLine != y.longitudeLine)
            return false;
    }
    return true;
}

// `what` says how the second load was made and goes in front of each failure text. Messages and
// error lines must agree as well as the store, so a stop has to be reported the same way however
// the text was fed.
std::string sameLoad(const LoadResult& a, const LoadResult& b, const char* what)
{
    REQUIRE(a.status == b.status, std::string(what) + ": status");
    REQUIRE(a.errorLine == b.errorLine, std::string(what) + ": error line");
    REQUIRE(a.errorText == b.errorText, std::string(what) + ": error text");
    REQUIRE(a.message == b.message, std::string(what) + ": message");
    REQUIRE(sameStore(a.store, b.store), std::string(what) + ": store");
    return {};
}

// Rules that hold for any load result, also for one that stopped at a bad line, since the store
// then keeps what was read before it.
std::string storeIsSound(const LoadResult& r)
{
    const SequenceStore& s = r.store;
    REQUIRE(s.stamps.size() == s.lights.size(), "one light per stamp");
    // Running total of the measures covered so far. With counts 3, 0 and 5 the sequences must
    // start at 0, 3 and 3; a gap or an overlap shows as a `first` that differs.
    qsizetype next = 0;
    for (size_t i = 0; i < s.sequences.size(); ++i) {
        const SequenceInfo& q = s.sequences[i];
        REQUIRE(q.first == next && q.count >= 0, "sequences cover the measures in order, once");
        next += q.count;
        if (q.number == 0) {
            REQUIRE(i == 0 && !q.hasHeader && q.count > 0, "sequence 0 holds the measures before any header");
        } else {
            // A live log's "Date;Light" line opens a sequence of bare readings.
            REQUIRE(q.hasHeader
                        || (q.timeLine.isEmpty() && q.dateLine.isEmpty() && q.latitudeLine.isEmpty()
                            && q.longitudeLine.isEmpty()),
                    "a numbered sequence has a header, or none of its lines (a live log's opening)");
            // With a sequence 0 in front, the number equals the index; without one it is the index
            // plus 1. So three entries are numbered 0, 1, 2 or 1, 2, 3.
            REQUIRE(q.number == (i == 0 || s.sequences[0].number != 0 ? int(i) + 1 : int(i)),
                    "sequences are numbered 1, 2, ... in file order");
            // Compares addresses, not contents: find must return this very entry of the list.
            REQUIRE(s.find(q.number) == &q, "a sequence is found by its number");
        }
        REQUIRE(s.stampsOf(q).size() == size_t(q.count) && s.lightsOf(q).size() == size_t(q.count), "spans");
    }
    REQUIRE(next == s.measureCount(), "every measure belongs to a sequence");
    REQUIRE(std::all_of(s.stamps.begin(), s.stamps.end(), [](qint32 v) { return v >= 0; })
                && std::all_of(s.lights.begin(), s.lights.end(), [](qint32 v) { return v >= 0; }),
            "values are unsigned decimals");
    REQUIRE(r.ok() == r.message.isEmpty(), "a message exactly when the file was not read whole");
    REQUIRE((r.status == LoadResult::InvalidLine) == (r.errorLine > 0), "the line that stopped the reading");
    return {};
}

// The store written back as a converted file.
std::optional<QByteArray> writeBack(const SequenceStore& s)
{
    // Writes headers, live log openings and measures in the loader's own format, so that
    // checkCsvLoader can load them again. Gives nullopt when a header line no longer fits the
    // reader's limit, and the caller then skips the comparison.
    QByteArray csv;
    for (const SequenceInfo& q : s.sequences) {
        if (q.hasHeader) {
            for (const QString* line : {&q.timeLine, &q.dateLine, &q.latitudeLine, &q.longitudeLine}) {
                const QByteArray bytes = line->toUtf8();
                // The 2 leaves room for CR LF. A line can grow because one invalid byte, once
                // decoded, becomes a replacement character of three bytes in UTF-8.
                if (bytes.size() > ConvertedCsvParser::MaxLineLength - 2)
                    return std::nullopt;  // grew past the longest line by re-encoding
                csv += bytes + "\r\n";
            }
        } else if (q.number != 0) {
            // Without this line the measures of a headerless numbered sequence would join the
            // sequence before it. Sequence 0 gets no opening, because its measures simply stand
            // first.
            csv += liveLogHeaderLine().trimmed() + "\r\n";  // a live log's opening
        }
        for (qsizetype k = q.first; k < q.first + q.count; ++k)
            csv += padded(s.stamps[size_t(k)]) + ";" + padded(s.lights[size_t(k)]) + "\r\n";
    }
    return csv;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string checkFramer(const std::uint8_t* data, std::size_t size)
{
    // Drives the real framer and the model with the same steps, new framing, reset or chunk, and
    // compares packets and counters after each chunk, so a failure names the first step at which
    // they part.
    ByteSource in(data, size);
    const unsigned first = in.byte();
    // The high bit chooses the default limit; otherwise the limit is 1 to 128 bytes, small enough
    // for chunks of up to 63 bytes to overflow it often.
    const qsizetype limit = (first & 0x80) ? Framer::DefaultPendingLimit : qsizetype(1 + (first & 0x7F));
    Framer framer(limit);
    FramerModel model;
    model.limit = limit;

    int step = 0;
    while (!in.empty()) {
        ++step;
        const std::string at = " (step " + std::to_string(step) + ")";
        // 5 changes the framing, 6 resets, and the rest feed a chunk: 7 through the overload that
        // returns the packets, 0 to 4 through the one that appends to a list.
        const unsigned op = in.byte() % 8;
        if (op == 5) {
            const Framing f = framingFrom(in);
            framer.setFraming(f);
            model.setFraming(f);
            REQUIRE(framer.framing() == f, "framing taken" + at);
            continue;
        }
        if (op == 6) {
            framer.reset();
            model.reset();
            REQUIRE(framer.pendingSize() == 0 && !framer.startSeen(), "reset forgets the pending bytes" + at);
            continue;
        }
        const QByteArray chunk = in.take(in.byte() % 64);
        std::vector<QByteArray> got;
        std::vector<QByteArray> want;
        if (op == 7)
            got = framer.feed(chunk);
        else
            framer.feed(chunk, got);
        model.feed(chunk, want);

        const Framing& f = framer.framing();
        for (const QByteArray& packet : got) {
            if (f.wholeStream)
                REQUIRE(!packet.isEmpty() && packet == chunk, "a whole stream is handed over as it comes" + at);
            else if (f.packetSize > 0)
                REQUIRE(packet.size() == f.packetSize, "fixed-size packet" + at);
            else
                REQUIRE(!packet.contains(f.stopString) && packet.size() <= limit,
                        "a delimited packet holds no stop string and fits the limit" + at);
        }
        REQUIRE(got == want, "packets as the framing rules give them" + at);
        REQUIRE(framer.pendingSize() == model.pending.size(),
                "pending bytes " + str(framer.pendingSize()) + " instead of " + str(model.pending.size()) + at);
        REQUIRE(framer.startSeen() == model.seen, "start seen" + at);
        REQUIRE(framer.droppedBytes() == model.dropped && framer.overflowCount() == model.overflows,
                "dropped bytes counted" + at);
        // The search for a start may hold a partial one longer than the limit: with a limit of 1
        // and a start string of 4 bytes, 3 bytes may wait.
        REQUIRE(framer.pendingSize() <= std::max<qsizetype>(limit, f.startString.size() - 1),
                "pending bytes stay bounded" + at);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Memory dump

// A dump as the protocol puts it on the wire, written out plainly: packets of
// 200 records, the rest in the last one (one erased slot when nothing is left).
QByteArray plainDumpWire(const QByteArray& memory, QList<QByteArray>& payloads)
{
    // 1200 bytes are 200 records of 6. A memory of 250 records gives payloads of 1200 and 300
    // bytes.
    for (qsizetype at = 0; at < memory.size(); at += 1200)
        if (memory.size() - at >= 1200)
            payloads << memory.mid(at, 1200);
        else
            payloads << memory.mid(at);
    // A memory that fills its packets exactly, or an empty one, still gets a closing packet with
    // one erased slot: 400 records make payloads of 1200, 1200 and 6 bytes.
    if (memory.size() % 1200 == 0)
        payloads << QByteArray(6, char(0xFF));
    QByteArray wire;
    for (const QByteArray& p : payloads)
        wire += dumpStartMarker() + p + dumpStopMarker();
    return wire;
}

struct DumpRun {
    QByteArray image;
    QList<QByteArray> payloads;  // of the packets, in order
    QList<bool> regular;         // of the packets, in order
    // Stream bytes found again in the packets, markers included, and in the strays. It must equal
    // the length of the stream, or the parser lost or doubled some.
    qint64 accounted = 0;
    int packets = 0;
    int irregular = 0;
    qint64 strays = 0;
    // Empty while all is well; a later problem replaces an earlier one.
    std::string problem;
};

// Feeds `wire` cut where `cuts` says; `stallAt` marks the cuts after which
// the line stays quiet (the stream is settled where a last packet waits).
DumpRun runDump(qint32 records, const QByteArray& wire, const std::vector<qsizetype>& cuts,
                const std::vector<bool>& stallAt)
{
    // Feeds the pieces in order and collects after each one what the parser gave out. Settling
    // happens only where a quiet moment is marked, so the same stream can be run with and without
    // pauses.
    DumpParser parser(DumpPlan{records});
    DumpRun run;
    DumpPieces pieces;
    auto collect = [&] {
        for (const DumpPacket& p : pieces.packets) {
            run.image += p.payload;
            run.payloads << p.payload;
            run.regular << p.regular;
            // The start marker has 3 bytes; the stop marker adds 3 only when the packet was really
            // ended by one.
            run.accounted += p.payload.size() + 3 + (p.terminated ? 3 : 0);
            ++run.packets;
            if (!p.regular)
                ++run.irregular;
            else if (p.payload.size() != p.plannedBytes && !(p.plannedBytes == 0 && p.payload.size() == 6))
                run.problem = "a regular packet of " + str(p.payload.size()) + " bytes, planned " + str(p.plannedBytes);
            // A stop marker directly followed by a start marker is the seam between two packets,
            // so a packet of unexpected length may not contain it.
            if (!p.regular && p.payload.contains(dumpStopMarker() + dumpStartMarker()))
                run.problem = "a packet of another length runs past the start of the next one";
        }
        for (const DumpStray& st : pieces.strays) {
            run.accounted += st.bytes.size();
            run.strays += st.bytes.size();
        }
        // The parser adds to `pieces`, so they are emptied after counting or the next round would
        // count them again.
        pieces.clear();
    };
    qsizetype from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        // Cuts are clamped to the stream, as they were drawn for the clean one and the damaged one
        // may be shorter. The extra round after the last cut feeds the remainder.
        const qsizetype to = i < cuts.size() ? std::min(cuts[i], wire.size()) : wire.size();
        if (to > from)
            parser.feed(QByteArrayView(wire).sliced(from, to - from), pieces);
        // A cut equal to or below the current position feeds nothing, and `from` never moves back,
        // so no byte is fed twice.
        from = std::max(from, to);
        collect();
        if (i < stallAt.size() && stallAt[i]) {
            // On a quiet line, packets already ended are settled first; only if the last packet is
            // then still waiting is the stream declared ended.
            parser.settleEndedPackets(pieces);
            if (parser.lastPacketAwaitsTheEnd())
                parser.endOfStream(pieces);
            collect();
        }
    }
    parser.endOfStream(pieces);
    collect();
    if (parser.streamBytes() != wire.size())
        run.problem = "stream bytes counted";
    return run;
}

std::string checkDump(const std::uint8_t* data, std::size_t size)
{
    ByteSource in(data, size);
    // A memory of up to 1 023 records whose bytes come from the input, so
    // that marker bytes land anywhere in the light values; the time stamps
    // are times of day, as the instrument writes them.
    const qint32 records = qint32((in.byte() << 8 | in.byte()) % 1024);
    const QByteArray seed = in.take(64);
    QByteArray memory;
    for (qint32 k = 0; k < records; ++k) {
        // Repeats the up to 64 seed bytes over the whole memory; an empty seed gives zeros.
        auto at = [&](int i) { return seed.isEmpty() ? 0u : unsigned(quint8(seed[(k * 6 + i) % seed.size()])); };
        // Adding the record's number keeps a repeated seed from giving the same stamps, and the
        // remainder keeps them below StampsPerDay.
        const quint32 stamp = ((at(0) << 16 | at(1) << 8 | at(2)) + quint32(k)) % StampsPerDay;
        const char bytes[6] = {char(stamp >> 16), char(stamp >> 8), char(stamp),
                               char(at(3) ^ k),   char(at(4)),      char(at(5))};
        memory.append(bytes, 6);
    }
    QList<QByteArray> payloads;
    const QByteArray clean = plainDumpWire(memory, payloads);
    // Joined from the payloads and not taken from `memory`, because it must include the erased
    // slot that may close the dump.
    QByteArray expected;
    for (const QByteArray& p : payloads)
        expected += p;

    // Cuts of the line and quiet moments anywhere.
    std::vector<qsizetype> cuts;
    std::vector<bool> stalls;
    const unsigned cutCount = in.byte() % 16;
    for (unsigned i = 0; i < cutCount; ++i) {
        // The 1 added to the size allows a cut at the very end of the stream.
        cuts.push_back(qsizetype((in.byte() << 8 | in.byte()) % (clean.size() + 1)));
        stalls.push_back(in.byte() % 2 == 1);
    }
    // runDump needs the cuts in rising order. `stalls` is not reordered with them, which does no
    // harm since its flags are drawn independently of the positions.
    std::sort(cuts.begin(), cuts.end());

    // The clean stream, however cut, is stored whole and regular.
    std::vector<bool> noStall(cuts.size(), false);
    const DumpRun whole = runDump(records, clean, cuts, noStall);
    REQUIRE(whole.problem.empty(), whole.problem);
    REQUIRE(whole.image == expected, "a clean dump is stored byte for byte");
    REQUIRE(whole.packets == payloads.size() && whole.irregular == 0 && whole.strays == 0, "a clean dump is regular");
    // Paused as well: a quiet line may settle only the last packet early
    // (its length known, bytes like the stop marker end it); every packet
    // before it stays whole and regular.
    const DumpRun paused = runDump(records, clean, cuts, stalls);
    REQUIRE(paused.problem.empty(), paused.problem);
    REQUIRE(paused.accounted == clean.size(), "every byte of a paused clean dump is accounted for");
    // The last packet is left out on purpose: a pause may settle it early.
    for (qsizetype i = 0; i + 1 < payloads.size(); ++i)
        REQUIRE(
            i < paused.payloads.size() && paused.payloads[i] == payloads[i] && paused.regular[i],
            "packet " + str(i + 1) + " of " + str(payloads.size()) + " of a paused clean dump is whole and regular");

    // The stream damaged on the line: every byte is accounted for, however cut.
    QByteArray damaged = clean;
    // Up to five edits, each removing, inserting or replacing a byte or inserting a whole false
    // start marker. What the image should then hold cannot be foretold, so only the byte count and
    // the packet rules are asked for.
    const unsigned edits = in.byte() % 6;
    for (unsigned i = 0; i < edits && !damaged.isEmpty(); ++i) {
        const qsizetype at = qsizetype((in.byte() << 8 | in.byte()) % damaged.size());
        switch (in.byte() % 4) {
            case 0:
                damaged.remove(at, 1);
                break;
            case 1:
                damaged.insert(at, char(in.byte()));
                break;
            case 2:
                damaged.insert(at, dumpStartMarker());
                break;
            default:
                damaged[at] = char(in.byte());
                break;
        }
    }
    const DumpRun cut = runDump(records, damaged, cuts, stalls);
    REQUIRE(cut.problem.empty(), cut.problem);
    REQUIRE(cut.accounted == damaged.size(),
            "every byte is in a packet or set aside: " + str(cut.accounted) + " of " + str(damaged.size()));
    // Without quiet moments the cuts change nothing.
    const DumpRun once = runDump(records, damaged, {}, {});
    // Quiet moments are left out here because they may settle a packet early and so change the
    // result; mere cuts may not.
    const DumpRun pieces = runDump(records, damaged, cuts, noStall);
    REQUIRE(once.image == pieces.image && once.packets == pieces.packets && once.strays == pieces.strays,
            "the line's cuts change nothing");
    return {};
}

// Each of the three checks reads the same input from its first byte, and the prefix of the
// returned text tells which one failed.
std::string checkConfiguration(const std::uint8_t* data, std::size_t size)
{
    const QByteArray packet(reinterpret_cast<const char*>(data), qsizetype(size));
    std::string problem = checkReplyDecoding(packet);
    if (!problem.empty())
        return "reply: " + problem;
    ByteSource in(data, size);
    problem = checkTimeTexts(in);
    if (!problem.empty())
        return "time texts: " + problem;
    ByteSource again(data, size);
    problem = checkCommand(again);
    if (!problem.empty())
        return "command: " + problem;
    return {};
}

std::string checkConversion(const std::uint8_t* data, std::size_t size)
{
    ByteSource in(data, size);
    const unsigned first = in.byte();
    // Block sizes of 1 to 128 bytes split slots and headers at many places; the high bit chooses
    // 65536 instead.
    const qint64 blockSize = (first & 0x80) ? qint64(1) << 16 : qint64(1 + (first & 0x7F));
    const QByteArray raw = in.rest();

    const ConversionRun run = convert(raw, blockSize);
    const ConversionResult& r = run.result;
    const ConversionModel m = convertPlainly(raw);

    REQUIRE(run.progressSound, "progress grows and stays within the size");
    REQUIRE(run.csv == m.csv, "CSV bytes as formatted plainly (block size " + str(blockSize) + ")");
    REQUIRE(r.measures == m.measures && r.sequences == m.sequences, "counts");
    // Whole slots only: one header and two measures read 42 + 12 = 54 bytes, and a cut slot at the
    // end is not counted.
    REQUIRE(r.bytesRead == m.consumed && r.bytesRead == 6 * r.measures + 42 * r.sequences, "bytes read");
    REQUIRE(r.bytesWritten == run.csv.size(), "bytes written");
    REQUIRE(r.rawSize == raw.size(), "raw size");
    if (m.consumed == raw.size()) {
        REQUIRE(r.status == ConversionStatus::Done && r.damageOffset == -1, "a whole file is done");
    } else {
        const qsizetype left = raw.size() - m.consumed;
        REQUIRE(r.status == ConversionStatus::Truncated && r.damageOffset == m.consumed,
                "a cut file is reported where its last slot starts");
        // Three bytes are needed to know a header. With one or two left, the cut slot counts as a
        // measure even if those bytes are BB.
        REQUIRE(r.damageInHeader == (left >= 3 && u24(raw.constData() + m.consumed) == 0xBBBBBB),
                "a cut header is told apart from a cut measure");
    }

    // The block size changes nothing, nor does running again.
    for (const qint64 other : {qint64(1) << 16, blockSize}) {
        const ConversionRun again = convert(raw, other);
        REQUIRE(again.csv == run.csv && sameCounts(again.result, r),
                "same bytes and counts with block size " + str(other));
    }

    // The viewer reads back what was written, unless a header byte is a line end
    // (LF or CR: the reader takes a lone CR as one). Every line is CR LF.
    const qsizetype lines = m.measures + 4 * m.sequences;
    // One line a measure and four a header: 2 headers and 5 measures make 13 lines, so 13 CR and
    // 13 LF. More means that a header field brought its own line end, and the lines could not be
    // read back one for one.
    if (run.csv.count('\n') != lines || run.csv.count('\r') != lines)
        return {};
    const LoadResult back = parseConvertedCsv(run.csv);
    REQUIRE(back.ok(), "the viewer reads the converted file: " + back.message.toStdString());
    REQUIRE(back.store.stamps == m.stamps && back.store.lights == m.lights, "measures read back");
    // Compared with `parts`, not with the sequence count, because loose measures at the front come
    // back as sequence 0.
    REQUIRE(back.store.sequences.size() == m.parts.size(), "sequences read back");
    for (size_t i = 0; i < m.parts.size(); ++i) {
        const SequenceInfo& q = back.store.sequences[i];
        const ModelSequence& want = m.parts[i];
        REQUIRE(q.hasHeader == want.hasHeader && q.count == want.count, "sequence " + str(qint64(i)) + " read back");
        if (want.hasHeader) {
            const QString lines[4] = {q.timeLine, q.dateLine, q.latitudeLine, q.longitudeLine};
            for (int k = 0; k < 4; ++k)
                REQUIRE(lines[k] == QString::fromUtf8(want.lines[k]), "header line read back");
        }
    }
    return {};
}

// Loads the text in one go as the reference, loads it again in blocks, and finally writes the
// store back and loads that. The three must agree.
std::string checkCsvLoader(const std::uint8_t* data, std::size_t size)
{
    ByteSource in(data, size);
    const unsigned seed = in.byte() | (in.byte() << 8);
    const QByteArray text = in.rest();

    const LoadResult whole = parseConvertedCsv(text);
    std::string problem = storeIsSound(whole);
    if (!problem.empty())
        return problem;

    // The same text in blocks of varying size, fed on after a stop half the time.
    static constexpr std::array<qsizetype, 8> Longest{1, 2, 5, 17, 100, 4095, 4097, 10000};
    // The low three bits choose the longest block, the next bit whether feeding goes on after a
    // stop, and the one after it whether the parser is constructed with the text's size or with 0.
    // None of them may change the result.
    const qsizetype longest = Longest[seed & 7];
    const bool feedAfterStop = seed & 8;
    ConvertedCsvParser parser((seed & 16) ? text.size() : 0);
    quint32 state = seed * 2654435761u + 1;
    for (qsizetype p = 0; p < text.size();) {
        // A fixed arithmetic sequence started from the input, so that a failing input cuts the
        // text at the same places each time.
        state = state * 1664525u + 1013904223u;
        const qsizetype n = std::min<qsizetype>(1 + qsizetype(state >> 8) % longest, text.size() - p);
        // A false return means the parser has stopped. Feeding it further must leave its result as
        // it was, which the comparison below proves.
        if (!parser.feed(text.constData() + p, n) && !feedAfterStop)
            break;
        p += n;
    }
    problem = sameLoad(whole, parser.finish(), "in blocks");
    if (!problem.empty())
        return problem;

    // What was read, written back as a converted file, reads the same.
    const std::optional<QByteArray> rewritten = writeBack(whole.store);
    if (!rewritten)
        return {};
    LoadResult again = parseConvertedCsv(*rewritten);
    REQUIRE(again.ok(), "the store written back reads whole: " + again.message.toStdString());
    // Only the stores are compared: the first load may have ended at a bad line, while the text
    // written back has none.
    REQUIRE(sameStore(again.store, whole.store), "the store written back reads the same");
    return {};
}

// ---------------------------------------------------------------------------
// Notes file

std::string checkNotesReader(const std::uint8_t* data, std::size_t size)
{
    // A refusal must name the file and a line that exists; accepted notes must survive being
    // written and read again, and must be placeable on a time axis that crosses midnight.
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QStringLiteral("essai.notes.csv");
    const Result<RecordingNotes> read = parseNotes(text, path);
    if (!read) {
        const QString reason = read.reason();
        REQUIRE(reason.startsWith(QStringLiteral("Le fichier de notes « essai.notes.csv »")),
                "the failure names the file");
        const qsizetype at = reason.indexOf(QStringLiteral("à la ligne "));
        REQUIRE(at >= 0, "the failure names a line");
        // "à la ligne " has 11 characters; the digits after it run up to the next comma.
        const qint64 line = QStringView(reason).sliced(at + 11).split(QLatin1Char(',')).front().toLongLong();
        // An upper limit, not the exact number of lines: CR LF counts twice here.
        const qint64 lines = text.count('\n') + text.count('\r') + 1;
        REQUIRE(line >= 1 && line <= lines, "the line named is one of the text's: " + str(line));
        return {};
    }
    const Result<RecordingNotes> again = parseNotes(notesFileText(*read), path);
    REQUIRE(again.ok(), "the notes written back read: " + again.reason().toStdString());
    REQUIRE(*again == *read, "the notes written back read the same");
    // 86400 seconds make a day, so this span runs from 400 seconds before midnight to 600 after
    // it.
    const AxisSpan span{86000, 87000};  // a sequence over midnight
    for (const RecordingNote& note : *read) {
        REQUIRE(note.start >= 0 && note.start < StampsPerDay, "a start of the day");
        REQUIRE(!note.end || (*note.end >= 0 && *note.end < StampsPerDay), "an end of the day");
        const PlacedNote placed = placeNote(note, span);
        // Holds for notes that cross midnight as well: the end may not come before the start, nor
        // a whole day or more after it.
        REQUIRE(placed.end >= placed.start && placed.end - placed.start < 86400, "an end after its start");
        REQUIRE(timeOfDayOf(placed.start) == note.start, "placed at its time of day");
    }
    return {};
}

}  // namespace kavorn::fuzz
