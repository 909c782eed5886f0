#pragma once
// The simulated KAVORN photometer: its stored configuration, its memory and
// the answers it gives to each command, byte for byte as on the wire. No I/O
// here; the pseudo-terminal front end (main_posix.cpp) feeds it the bytes it
// receives and sends what it produces, paced like the real line.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kavorn::sim {

struct Options {
    int number = 7;
    std::string day = "14/03/2015";
    std::string start = "21:30:00";
    std::string duration = "02:00:00";
    long records = 120000;
    std::uint64_t seed = 1;
    std::string memoryFile;           // load the memory from a raw .dat file
    std::string saveMemoryFile;       // write the dump payloads there at start-up
    double bytesPerSecond = 46080.0;  // 460800 baud, 10 bits a byte
    bool fast = false;
    std::string logFile;
    std::string linkPath;
    bool tinyWrites = false;
    bool noise = false;
    bool badConfig = false;
    bool noWait = false;  // bytes that find no room are lost, as on a real line
    long stallAfter = -1;
    long hangupAfter = -1;
    // Faults of the dump stream; byte offsets count the dump's bytes on the
    // wire, markers included, from 0.
    std::vector<std::pair<long, double>> pauses;  // (offset, seconds): quiet before that byte
    long holdUntilHeard = -1;                     // quiet before that byte until a command arrives
    std::vector<long> dropBytes;                  // these bytes never leave
    std::vector<long> insertBytes;                // one extra byte 0x55 goes before each
    bool packetNoise = false;                     // 96 97 98 sent between packets
    long announce = -1;                           // record count the status reports instead of the memory's
    // Raw texts the configuration reply carries in place of its fields, as
    // given (any width, any characters): the count after "MEM=" in every
    // reply, and the stored day, start and duration (after "FD=", "@" and
    // "DR=") until a configuration write replaces them.
    std::optional<std::string> rawCount, rawDay, rawStart, rawDuration;
    int streamHz = 100;
    // Faults of the readings; readings count from 0 since start-up, "$Z"
    // streams and "$A" answers alike.
    std::vector<std::pair<long, std::string>> strayBytes;  // (reading, bytes): sent just before that reading
    long readingsLimit = -1;                               // readings sent in all, then none (-1: no limit)
    // Already sending its dump at start-up, deaf to commands until it is sent.
    bool dumpingAtStart = false;
};

// Parses the command line; on error returns a message in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, bool& help);
std::string usage();

using Bytes = std::string;  // any byte values

class Instrument {
public:
    static constexpr int SlotsPerPacket = 200;
    static constexpr int SlotSize = 6;

    explicit Instrument(const Options& options);

    // Memory built from the seed or loaded from a file; throws on a bad file.
    const Bytes& memory() const { return m_memory; }
    long recordCount() const { return long(m_memory.size() / SlotSize); }
    // Number of packets a dump sends, and the payload of packet `index`.
    long dumpPacketCount() const { return recordCount() / SlotsPerPacket + 1; }
    Bytes dumpPayload(long index) const;
    // Every dump payload, concatenated: what a transfer stores.
    Bytes dumpImage() const;

    std::string configurationText() const;  // the 47 characters
    Bytes greetingReply() const;
    Bytes configurationReply() const;
    // One reading on the wire (marker + 6 bytes), with the next time stamp.
    Bytes nextReading();

    // What a received command line (from "$" to CR LF) asks for.
    enum class Action { None, Greeting, Configuration, StartStream, SingleReading, Dump, Erase, Quit, ConfigWrite };
    Action interpret(const std::string& command);
    // Applies a configuration command; false (and nothing changes) when malformed.
    bool applyConfiguration(const std::string& command);
    void erase() { m_memory.clear(); }

    // Bytes without any start marker, sent before replies with --noise.
    Bytes noise();
    // Starts the readings' time stamps at this time of day (hundredths).
    void setStreamStamp(std::uint32_t stamp) { m_stamp = stamp % 8640000u; }

private:
    void generate();
    void load(const std::string& path);

    Options m_options;
    Bytes m_memory;
    std::string m_day, m_start, m_duration;
    std::mt19937_64 m_rng;
    std::uint32_t m_stamp = 0;
};

std::string escaped(const std::string& bytes);  // "$C?\r\n" shown with \r \n

}  // namespace kavorn::sim
