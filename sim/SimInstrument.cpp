/*
 * Holds the state and answers of a simulated photometer: a memory of fixed-size slots, the day,
 * start and duration texts, a reading stamp and one random generator. parseOptions checks the
 * command line into an Options, from which the Instrument constructor loads or generates the
 * memory and sets the first stamp. After that, interpret sorts a received command into an Action,
 * and separate methods build the bytes of the replies, readings and dump packets. These methods
 * return bytes and do no sending or pacing themselves. Generated memory, readings and noise draw
 * on the same generator, so an added or moved draw changes what follows for a given seed.
 */
#include "SimInstrument.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kavorn::sim {

namespace {

constexpr long Capacity = 1677680;
// Stamps count hundredths of a second since midnight: 86400 seconds times 100.
constexpr std::uint32_t StampsPerDay = 8640000;
constexpr double Pi = 3.14159265358979323846;

// The length test comes first, so the loop never reads past the end and a text that is too short
// is simply refused.
bool isDigits(const std::string& s, std::size_t from, std::size_t count)
{
    if (from + count > s.size())
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Wants a range already passed by isDigits: substr throws when the start lies beyond the end, and
// atoi reports no errors. In isClock and isDay the order of the && terms guarantees this.
int number(const std::string& s, std::size_t from, std::size_t count)
{
    return std::atoi(s.substr(from, count).c_str());
}

// "hh:mm:ss" with minutes and seconds below 60 (hours to 99).
bool isClock(const std::string& s)
{
    return s.size() == 8 && isDigits(s, 0, 2) && s[2] == ':' && isDigits(s, 3, 2) && s[5] == ':' && isDigits(s, 6, 2)
           && number(s, 3, 2) < 60 && number(s, 6, 2) < 60;
}

// Checks the form dd/mm/yyyy, with day 1 to 31 and month 1 to 12. The day is not compared with the
// month's length, so 31/02/2015 passes.
bool isDay(const std::string& s)
{
    return s.size() == 10 && isDigits(s, 0, 2) && s[2] == '/' && isDigits(s, 3, 2) && s[5] == '/' && isDigits(s, 6, 4)
           && number(s, 0, 2) >= 1 && number(s, 0, 2) <= 31 && number(s, 3, 2) >= 1 && number(s, 3, 2) <= 12;
}

// Expects a text that isClock accepted: 21:30:00 gives 21 * 3600 + 30 * 60 = 77400. Hours may
// reach 99, so the result can exceed a day, and callers that need a time of day reduce it modulo
// 86400 or refuse it.
long clockSeconds(const std::string& s)
{
    return number(s, 0, 2) * 3600L + number(s, 3, 2) * 60L + number(s, 6, 2);
}

std::string twoDigits(long v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02ld", v % 100);
    return buf;
}

// Pads with zeros up to width but never cuts: 7 at width 3 gives "007", while a value with more
// digits than width comes out longer and would shift the fields after it in a fixed-length text.
std::string digits(long v, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", width, v);
    return buf;
}

// Appends the low 24 bits, high byte first; higher bits are lost. The largest stamp, 8639999, is
// 0x83D5FF and goes out as 83 D5 FF, so a stamp always fits.
void put24(Bytes& out, std::uint32_t v)
{
    out.push_back(char((v >> 16) & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

// A night-sky light level: slow drift, a little scintillation, and an eclipse
// dip (a smooth 60 % fall) centred in the sequence.
std::uint32_t lightAt(long k, long length, double noise)
{
    // x runs from 0 at the first measure to 1 at the last; a sequence of one measure gets 0
    // instead of a division by zero.
    const double x = length > 1 ? double(k) / double(length - 1) : 0.0;
    double level = 150000.0 + 12000.0 * std::sin(2 * Pi * x) + 3000.0 * std::sin(40 * Pi * x);
    const double half = 0.08;
    const double d = std::fabs(x - 0.5);
    if (d < half) {
        // The squared cosine is 0 at the edges of the dip (x = 0.42 and 0.58), so the level has no
        // jump there, and 1 in the middle. At x = 0.5 both sines are about 0, and the level
        // without noise is 150000 * 0.4 = 60000.
        const double shape = std::cos(d / half * Pi / 2);
        level *= 1.0 - 0.6 * shape * shape;
    }
    level += noise;
    // Clamped before the conversion, because turning a negative double into an unsigned integer is
    // undefined. The upper limit is 2^18 - 1, which fits the three bytes written by put24.
    return std::uint32_t(std::clamp(level, 0.0, 262143.0));
}

// "96" or "96969690": pairs of hexadecimal digits.
bool parseHex(const std::string& text, std::string& out)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        // strtol would also take a leading space or sign, so " 9" or "+9" needs the test on the
        // first character. A bad second character, as in "9g", leaves end short of the terminator.
        // On failure out may already hold the earlier pairs.
        if (!end || *end || !std::isxdigit(static_cast<unsigned char>(pair[0])))
            return false;
        out.push_back(char(v));
    }
    return true;
}

// Accepts a whole decimal text only, and leaves out untouched on failure. errno is cleared first
// because strtol sets it on overflow but never resets it; end == text catches the empty text,
// where no digit was read.
bool parseLong(const char* text, long& out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || !end || *end || end == text)
        return false;
    out = v;
    return true;
}

}  // namespace

// The limits and defaults quoted here are plain text: a change to Capacity or to a range in
// parseOptions has to be repeated by hand.
std::string usage()
{
    return R"(kavorn-sim: a simulated KAVORN photometer on a pseudo-terminal.

Opens a pseudo-terminal, prints the device path to open on the first line of
standard output, then answers the instrument's commands until SIGTERM or
SIGINT. Standard input is not used.

Options:
  --link PATH          also make PATH a symbolic link to the device (removed at exit)
  --number N           instrument number (default 7)
  --day dd/mm/yyyy     stored day of the measurements (default 14/03/2015)
  --start hh:mm:ss     stored start, UT (default 21:30:00)
  --duration hh:mm:ss  stored duration (default 02:00:00)
  --records N          records in memory, 0 to 1677680 (default 120000),
                       in several sequences (42-byte header, then measures)
  --seed S             seed of the generated memory and readings (default 1)
  --memory FILE.dat    load the memory from a raw file instead (its length in
                       6-byte slots is the record count)
  --save-memory FILE   write, at start-up, exactly the bytes the dump payloads
                       carry (what a transfer must store)
  --fast               send dumps without pacing (readings stay at 100 a second)
  --rate BYTES         pacing in bytes per second (default 46080: 460800 baud)
  --stream-hz N        readings per second after "$Z" (default 100)
  --log FILE           append one line per command received, as received with
                       CR and LF shown as \r and \n, and state changes
                       (CONFIG <47 characters>, CONFIG-IGNORED, ERASED, STREAM,
                       STOP, DUMP <packets>, STALLED, HANGUP, LOST <bytes>),
                       flushed at once
Faults:
  --tiny-writes        send in pieces of 1 to 3 bytes with small gaps
  --noise              send random bytes (no start marker) before each reply
  --bad-config         answer "$C?" with a malformed configuration text
  --stall-after N      a dump stops after N packets (the simulator stays up)
  --hangup-after N     a dump closes the pseudo-terminal after N packets and
                       the simulator exits
  --no-wait            like a line without flow control: bytes the
                       application has no room for are lost (logged as LOST)
                       instead of waiting until it reads
  --pause-at B:S       the dump goes quiet for S seconds (decimal) before its
                       byte B (counting the dump's bytes on the wire, markers
                       included, from 0); repeatable
  --hold-until-heard B the dump goes quiet before its byte B until a command
                       arrives (logged HOLD), then goes on at its pace
  --drop-byte B        the dump's byte B is never sent; repeatable
  --insert-byte B      an extra byte 0x55 is sent before the dump's byte B;
                       repeatable
  --packet-noise       the bytes 96 97 98 are sent between dump packets
  --announce N         the status reports N records, whatever the memory holds
  --stray-bytes N:HEX  the bytes HEX (hexadecimal, e.g. 96 or 96969690) go out
                       just before reading N (readings count from 0 since
                       start-up, streamed or answering "$A"); repeatable
  --readings N         N readings in all, then the instrument sends none
                       (0: "$Z" and "$A" never give a reading)
  --dumping-at-start   already sending its memory dump at start-up, as left by
                       a program that quit in the middle of a transfer; every
                       command is ignored (logged as BUSY) until it is sent
  --reply-field L=TEXT the configuration reply carries TEXT, unchecked, as
                       its field labelled L: MEM (the record count, in every
                       reply), FD (day), @ (start) or DR (duration), the last
                       three until a configuration write; repeatable, e.g.
                       --reply-field MEM=9999999 --reply-field FD=1a/03/2015
  --help               this text

Commands: "$#" greeting, "$C?" configuration, "$C..." configuration write,
"$Z" stream readings, "$A" stop the stream and send one reading, "$T" dump
the memory, "$E" erase it, "$Q" stop a stream or dump; each ends with CR LF.
)";
}

// Reads the arguments from left to right and stops at the first bad one, returning nullopt with
// the reason in error. --help returns at once with help set, leaving later arguments unchecked. A
// repeated option overwrites its earlier value, except those that append to a list, such as
// --drop-byte.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, bool& help)
{
    Options o;
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument whatever it looks like, even one starting with "--", and
        // advances i so that the loop does not read it again as an option.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = "missing value after " + a;
                return false;
            }
            out = argv[++i];
            return true;
        };
        // out is written before the range is tested, so an out-of-range number may already sit in
        // the options. That does no harm as long as each caller returns nullopt on false and drops
        // them.
        auto integer = [&](long& out, long lo, long hi) {
            const char* v = nullptr;
            if (!value(v))
                return false;
            if (!parseLong(v, out) || out < lo || out > hi) {
                error = "bad value for " + a + ": " + v;
                return false;
            }
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        if (a == "--help" || a == "-h") {
            help = true;
            return o;
        } else if (a == "--link") {
            if (!value(v))
                return std::nullopt;
            o.linkPath = v;
        } else if (a == "--number") {
            if (!integer(n, 0, 999))
                return std::nullopt;
            o.number = int(n);
        } else if (a == "--day") {
            if (!value(v))
                return std::nullopt;
            o.day = v;
            if (!isDay(o.day)) {
                error = "--day wants dd/mm/yyyy";
                return std::nullopt;
            }
        } else if (a == "--start" || a == "--duration") {
            if (!value(v))
                return std::nullopt;
            if (!isClock(v)) {
                error = a + " wants hh:mm:ss";
                return std::nullopt;
            }
            (a == "--start" ? o.start : o.duration) = v;
        } else if (a == "--records") {
            if (!integer(o.records, 0, Capacity))
                return std::nullopt;
        } else if (a == "--seed") {
            if (!integer(n, 0, 0x7fffffffL))
                return std::nullopt;
            o.seed = std::uint64_t(n);
        } else if (a == "--memory") {
            if (!value(v))
                return std::nullopt;
            o.memoryFile = v;
        } else if (a == "--save-memory") {
            if (!value(v))
                return std::nullopt;
            o.saveMemoryFile = v;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--rate") {
            if (!integer(n, 1, 1L << 40))
                return std::nullopt;
            o.bytesPerSecond = double(n);
        } else if (a == "--stream-hz") {
            if (!integer(n, 1, 100000))
                return std::nullopt;
            o.streamHz = int(n);
        } else if (a == "--log") {
            if (!value(v))
                return std::nullopt;
            o.logFile = v;
        } else if (a == "--tiny-writes") {
            o.tinyWrites = true;
        } else if (a == "--noise") {
            o.noise = true;
        } else if (a == "--bad-config") {
            o.badConfig = true;
        } else if (a == "--no-wait") {
            o.noWait = true;
        } else if (a == "--stall-after") {
            if (!integer(o.stallAfter, 0, 1L << 30))
                return std::nullopt;
        } else if (a == "--hangup-after") {
            if (!integer(o.hangupAfter, 0, 1L << 30))
                return std::nullopt;
        } else if (a == "--pause-at") {
            if (!value(v))
                return std::nullopt;
            const std::string text = v;
            const std::size_t colon = text.find(':');
            char* end = nullptr;
            // For "100:2.5" the colon is at index 3, at becomes 100 and end must land on that
            // colon. Without a colon, at is -1 and the test below stops there, before it uses end
            // or the colon's position.
            const long at = colon == std::string::npos ? -1 : std::strtol(text.c_str(), &end, 10);
            const double seconds = colon == std::string::npos ? -1 : std::strtod(text.c_str() + colon + 1, nullptr);
            // Written as a negated range so that a NaN, which strtod can return and which fails
            // every comparison, is refused too.
            if (at < 0 || end != text.c_str() + colon || !(seconds >= 0 && seconds <= 3600)) {
                error = "--pause-at wants BYTE:SECONDS, got " + text;
                return std::nullopt;
            }
            o.pauses.emplace_back(at, seconds);
        } else if (a == "--hold-until-heard") {
            if (!integer(o.holdUntilHeard, 0, 1L << 40))
                return std::nullopt;
        } else if (a == "--drop-byte") {
            if (!integer(n, 0, 1L << 40))
                return std::nullopt;
            o.dropBytes.push_back(n);
        } else if (a == "--insert-byte") {
            if (!integer(n, 0, 1L << 40))
                return std::nullopt;
            o.insertBytes.push_back(n);
        } else if (a == "--packet-noise") {
            o.packetNoise = true;
        } else if (a == "--announce") {
            // The upper limit is the largest count that fits the seven digits of the configuration
            // text.
            if (!integer(o.announce, 0, 9999999))
                return std::nullopt;
        } else if (a == "--stray-bytes") {
            if (!value(v))
                return std::nullopt;
            const std::string text = v;
            const std::size_t colon = text.find(':');
            long at = -1;
            std::string bytes;
            if (colon == std::string::npos || !parseLong(text.substr(0, colon).c_str(), at) || at < 0
                || !parseHex(text.substr(colon + 1), bytes)) {
                error = "--stray-bytes wants READING:HEX, got " + text;
                return std::nullopt;
            }
            o.strayBytes.emplace_back(at, bytes);
        } else if (a == "--readings") {
            if (!integer(o.readingsLimit, 0, 1L << 40))
                return std::nullopt;
        } else if (a == "--dumping-at-start") {
            o.dumpingAtStart = true;
        } else if (a == "--reply-field") {
            if (!value(v))
                return std::nullopt;
            const std::string text = v;
            // Splits at the first "=", so the text itself may contain others. An empty text, as in
            // "MEM=", still counts as given and leaves that field blank in the reply.
            const std::size_t equals = text.find('=');
            const std::string label = text.substr(0, equals);
            auto* field = label == "MEM"  ? &o.rawCount
                          : label == "FD" ? &o.rawDay
                          : label == "@"  ? &o.rawStart
                          : label == "DR" ? &o.rawDuration
                                          : nullptr;
            if (equals == std::string::npos || field == nullptr) {
                error = "--reply-field wants MEM=, FD=, @= or DR= then the text, got " + text;
                return std::nullopt;
            }
            *field = text.substr(equals + 1);
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

// The raw day, start and duration only seed the stored texts, which a configuration write
// replaces. The raw count stays in the options and is looked up for each reply. A memory file that
// cannot be opened makes the constructor throw.
Instrument::Instrument(const Options& options)
    : m_options(options),
      m_day(options.rawDay.value_or(options.day)),
      m_start(options.rawStart.value_or(options.start)),
      m_duration(options.rawDuration.value_or(options.duration)),
      m_rng(options.seed)
{
    if (!m_options.memoryFile.empty())
        load(m_options.memoryFile);
    else
        generate();
    // The memory and the readings follow the checked --day and --start, not
    // raw texts given with --reply-field.
    setStreamStamp(std::uint32_t(clockSeconds(m_options.start) * 100));
}

void Instrument::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    m_memory.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Keeps whole slots only and at most Capacity of them: with 6-byte slots, a 20-byte file
    // leaves 3 slots, 18 bytes. An empty file gives an empty memory.
    m_memory.resize(std::min<std::size_t>(m_memory.size() / SlotSize, Capacity) * SlotSize);
}

void Instrument::generate()
{
    // Clamped again here, so that the memory stays within Capacity for an Options not built by
    // parseOptions.
    const long n = std::clamp(m_options.records, 0L, Capacity);
    m_memory.clear();
    m_memory.reserve(std::size_t(n) * SlotSize);
    std::normal_distribution<double> scintillation(0.0, 400.0);
    std::uniform_int_distribution<int> digit(0, 9);

    // One sequence per 30000 records, from 1 to 6. Each needs at least 8 slots, 7 of header and 1
    // measure, so below 8 records the count falls to 0 and the memory holds bare measures without
    // a header.
    long sequences = std::clamp(n / 30000, 1L, 6L);
    while (sequences > 0 && n < sequences * 8)
        --sequences;
    // Headers count as records. With 120000 records there are 4 sequences, leaving 120000 - 28 =
    // 119972 measures, 29993 in each.
    const long measures = n - 7 * sequences;
    long startSeconds = clockSeconds(m_options.start);
    // Runs once even with no sequence, to write the bare measures of a tiny memory.
    for (long s = 0; s < std::max(sequences, 1L); ++s) {
        // The first sequences take one extra measure each until the remainder is used up: 99979
        // measures in 3 sequences give 33327, 33326 and 33326, so the slots add up to exactly n.
        long count = sequences == 0 ? n : measures / sequences + (s < measures % sequences ? 1 : 0);
        if (sequences > 0) {
            // 42-byte sequence header: marker slot, then time, date and position texts.
            Bytes h;
            // No measure can start with this value: stamps stay below 8640000, and 0xBBBBBB is
            // 12303291.
            put24(h, 0xBBBBBB);
            put24(h, std::uint32_t(s + 1));
            const long t = startSeconds % 86400;
            h += twoDigits(t / 3600) + twoDigits(t / 60 % 60) + twoDigits(t % 60);
            // Day, month and the last two digits of the year: 14/03/2015 becomes "140315".
            h += m_options.day.substr(0, 2) + m_options.day.substr(3, 2) + m_options.day.substr(8, 2);
            std::string lat = digits(43 + long(m_rng() % 6), 2) + digits(long(m_rng() % 60), 2);
            for (int i = 0; i < 5; ++i)
                lat += char('0' + digit(m_rng));
            std::string lon = digits(long(m_rng() % 8), 3) + digits(long(m_rng() % 60), 2);
            for (int i = 0; i < 4; ++i)
                lon += char('0' + digit(m_rng));
            // Latitude and longitude are 9 digits each, and each gets a 3-character suffix. With 6
            // bytes of marker and number and 12 of time and date, this makes the 42 bytes, or 7
            // slots, that the measure count relies on.
            h += lat + "  N" + lon + "  E";
            m_memory += h;
        }
        const std::uint32_t stamp0 = std::uint32_t(startSeconds % 86400) * 100;
        for (long k = 0; k < count; ++k) {
            // Measures are one stamp apart, and the modulo carries a sequence across midnight back
            // to 0.
            put24(m_memory, (stamp0 + std::uint32_t(k)) % StampsPerDay);
            put24(m_memory, lightAt(k, count, scintillation(m_rng)));
        }
        // At 100 measures a second, 29993 measures count as 299 whole seconds, so a sequence
        // started at 21:30:00 is followed by one at 21:39:59.
        startSeconds += count / 100 + 300;  // five minutes between sequences
    }
}

// Gives the slots of packet index, counted from 0; the last packet may be shorter. The test for
// the last packet must come before the general empty return, or a last packet with no slots left
// would carry nothing instead of its 0xFF slot.
Bytes Instrument::dumpPayload(long index) const
{
    const long slots = recordCount();
    const long first = index * SlotsPerPacket;
    const long last = std::min(slots, first + SlotsPerPacket);
    if (index == dumpPacketCount() - 1 && first >= last)
        return Bytes(SlotSize, char(0xFF));  // nothing left: one slot as erased memory reads
    if (first >= last)
        return {};
    return m_memory.substr(std::size_t(first) * SlotSize, std::size_t(last - first) * SlotSize);
}

// Joins the payloads rather than copying the memory, so the 0xFF filler slot is included whenever
// the last packet carries one; the reserve leaves room for it.
Bytes Instrument::dumpImage() const
{
    Bytes image;
    image.reserve(m_memory.size() + SlotSize);
    for (long i = 0; i < dumpPacketCount(); ++i)
        image += dumpPayload(i);
    return image;
}

// With checked values this is 47 characters, such as
// 007MEM=0120000FD=14/03/2015@21:30:00DR=02:00:00. The raw count wins over --announce, which wins
// over the real record count; a negative announce means none was given. Raw texts go in as they
// are and may change the length.
std::string Instrument::configurationText() const
{
    const long announced = m_options.announce >= 0 ? m_options.announce : recordCount();
    return digits(m_options.number, 3) + "MEM=" + m_options.rawCount.value_or(digits(announced, 7)) + "FD=" + m_day
           + "@" + m_start + "DR=" + m_duration;
}

Bytes Instrument::greetingReply() const
{
    return "##KAVORN%";
}

Bytes Instrument::configurationReply() const
{
    // The malformed text keeps the good one's length, 47 characters when the stored day and
    // duration have their usual form, so a length check alone does not catch it. The raw count and
    // --announce play no part here.
    if (m_options.badConfig) {
        // Letters among the number and count digits, a start that is no time.
        return "#" + std::string("0?7MEM=00A0000FD=") + m_day + "@2x:30:00DR=" + m_duration + "%";
    }
    return "#" + configurationText() + "%";
}

// Builds 9 bytes: three marker bytes, the stamp, then the light level. The stamp moves on by one
// hundredth per call, however fast the readings are really sent, and returns to 0 after 8639999.
Bytes Instrument::nextReading()
{
    std::normal_distribution<double> scintillation(0.0, 400.0);
    Bytes r("\x96\x96\x96", 3);
    put24(r, m_stamp);
    // A slow cycle of about a minute with its own eclipse-like dip.
    const long period = 6000;
    // The period is 6000 stamps, or 60 seconds, and the dip covers roughly stamps 2520 to 3479 of
    // each one.
    put24(r, lightAt(long(m_stamp % period), period, scintillation(m_rng)));
    m_stamp = (m_stamp + 1) % StampsPerDay;
    return r;
}

// Commands must match to the last byte, CR LF included; anything else is None.
Instrument::Action Instrument::interpret(const std::string& command)
{
    if (command == "$#\r\n")
        return Action::Greeting;
    if (command == "$C?\r\n")
        return Action::Configuration;
    if (command == "$Z\r\n")
        return Action::StartStream;
    if (command == "$A\r\n")
        return Action::SingleReading;
    if (command == "$T\r\n")
        return Action::Dump;
    if (command == "$E\r\n")
        return Action::Erase;
    if (command == "$Q\r\n")
        return Action::Quit;
    // Has to come after the "$C?" test, since that command also starts with "$C" and is longer
    // than 4. A bare "$C" with CR LF is exactly 4 bytes and gives None. The content is not
    // examined here; applyConfiguration does that.
    if (command.size() > 4 && command.compare(0, 2, "$C") == 0)
        return Action::ConfigWrite;
    return Action::None;
}

// Changes nothing unless the whole command is valid: the three texts are assigned only after the
// last check. The number and record count are checked for form but not stored, and the memory and
// reading stamp stay as they were.
bool Instrument::applyConfiguration(const std::string& command)
{
    // "$C" number "MEM=" 7 digits "FD=" dd/mm/yyyy "@" hh:mm:ss "DR=" hh:mm:ss CR LF
    if (command.size() < 4 || command.compare(command.size() - 2, 2, "\r\n") != 0)
        return false;
    const std::string body = command.substr(2, command.size() - 4);
    const std::size_t mem = body.find("MEM=");
    // The number may have three digits or more. From "MEM=" on, the length is fixed: 4 + 7 + 3 +
    // 10 + 1 + 8 + 3 + 8 = 44. This test also keeps every offset used below inside the text.
    if (mem == std::string::npos || mem < 3 || !isDigits(body, 0, mem) || body.size() != mem + 44)
        return false;
    std::size_t p = mem + 4;
    if (!isDigits(body, p, 7) || body.compare(p + 7, 3, "FD=") != 0)
        return false;
    // Now at the day. With a 3-digit number p is 17, the "@" is at 27, the start at 28, "DR=" at
    // 36 and the duration at 39, ending at 47.
    p += 10;
    const std::string day = body.substr(p, 10);
    const std::string start = body.substr(p + 11, 8);
    const std::string duration = body.substr(p + 22, 8);
    // The start must be a real time of day, below 24:00:00, while the duration may go up to
    // 99:59:59.
    if (!isDay(day) || body[p + 10] != '@' || !isClock(start) || clockSeconds(start) >= 86400
        || body.compare(p + 19, 3, "DR=") != 0 || !isClock(duration))
        return false;
    m_day = day;
    m_start = start;
    m_duration = duration;
    return true;
}

Bytes Instrument::noise()
{
    // Leaves out "#", "%" and "$", which frame replies and commands, and the 0x96 byte that starts
    // a reading, so noise cannot be taken for one of them.
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789 ?!*+-=";
    Bytes out;
    const int n = 1 + int(m_rng() % 16);
    // The -1 leaves out the literal's terminating zero, which would otherwise be drawn now and
    // then.
    for (int i = 0; i < n; ++i)
        out.push_back(alphabet[m_rng() % (sizeof alphabet - 1)]);
    return out;
}

// Makes any bytes printable on one line. A backslash is doubled, so a real CR, shown as \r, stays
// distinct from a backslash followed by the letter r.
std::string escaped(const std::string& bytes)
{
    std::string out;
    // Read as unsigned so that bytes from 0x80 up are not negative: 0x96 passes the >= 0x7F test
    // and prints as \x96, without sign extension.
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out.push_back(char(c));
    }
    return out;
}

}  // namespace kavorn::sim
