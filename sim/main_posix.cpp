// kavorn-sim front end: a pseudo-terminal that behaves like the instrument's
// serial line. POSIX only (posix_openpt, poll).

#include "SimInstrument.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <limits>
#include <string>

using namespace kavorn::sim;

namespace {

// The signal handler does nothing but set this flag, because little else is allowed inside a
// handler. run() tests it on every turn, and a signal also interrupts poll(), so the loop ends
// promptly.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

// The monotonic clock is used so that setting the system time cannot stretch or shrink pauses,
// pacing or the reading rate.
double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class Log {
public:
    // With an empty path m_file stays null and line() does nothing, so callers log without
    // checking whether a log was asked for.
    explicit Log(const std::string& path)
    {
        if (!path.empty())
            m_file = std::fopen(path.c_str(), "a");
    }
    ~Log()
    {
        if (m_file)
            std::fclose(m_file);
    }
    void line(const std::string& text)
    {
        if (!m_file)
            return;
        std::fputs(text.c_str(), m_file);
        std::fputc('\n', m_file);
        // Flushed per line so that another process can follow the log while the simulator runs.
        std::fflush(m_file);
    }

private:
    std::FILE* m_file = nullptr;
};

// A single-threaded loop around the terminal's master side. Received bytes gather in m_in,
// complete commands go to handle(), and answers join m_out. produce() adds readings and dump
// packets piecemeal, and flush() lets bytes leave at the line's pace, with the pauses and cuts
// asked for.
class Simulator {
public:
    Simulator(const Options& o, Instrument& instrument, Log& log, int master, int slave)
        : m_o(o), m_instrument(instrument), m_log(log), m_master(master), m_slave(slave)
    {
    }

    int run()
    {
        if (m_o.dumpingAtStart) {
            m_busy = true;
            startDump();
        }
        while (!stopRequested) {
            // One time is shared by produce(), flush() and nextWake(), so they agree on what is
            // due in this turn. Producing comes first so that new bytes can leave in the same
            // turn.
            const double t = now();
            produce(t);
            if (!flush(t))
                return hangUp();
            pollfd p{m_master, POLLIN, 0};
            // Room for output is awaited only after a failed write. Otherwise poll() would return
            // at once whenever there was room, and the pace would turn into a busy loop.
            if (m_blocked)
                p.events |= POLLOUT;
            const double wake = nextWake(t);
            // With nothing timed (wake is -1) the wait is one second. Otherwise it is rounded to
            // the nearest millisecond, with times already past counting as zero: 2.6 ms gives 3.
            const int timeoutMs = wake < 0 ? 1000 : int(std::max(0.0, (wake - t) * 1000.0) + 0.5);
            const int ready = ::poll(&p, 1, timeoutMs);
            if (ready < 0 && errno != EINTR)
                return 1;
            if (ready > 0 && (p.revents & POLLIN))
                readCommands();
            if (ready > 0 && (p.revents & POLLOUT) && m_blocked) {
                m_blocked = false;
                m_paceStart = now();  // no burst to catch up on the time spent blocked
                m_paced = 0;
            }
        }
        return 0;
    }

private:
    std::size_t pendingOutput() const { return m_out.size() - m_outHead; }

    void queue(const Bytes& bytes)
    {
        // The pace restarts when the queue was empty. Without this, idle time would count as
        // unused allowance: after one silent second at 46080 bytes/s, 46080 bytes could leave in
        // one burst.
        if (pendingOutput() == 0) {
            m_paceStart = now();
            m_paced = 0;
        }
        m_out += bytes;
        m_queuedTotal += bytes.size();
    }

    static bool listed(const std::vector<long>& offsets, long at)
    {
        return std::find(offsets.begin(), offsets.end(), at) != offsets.end();
    }

    // Queues bytes of the dump with the dump faults asked for.
    void queueDump(const Bytes& wire)
    {
        Bytes out;
        out.reserve(wire.size() + 4);
        for (const char c : wire) {
            // Fault offsets refer to the dump before any byte is inserted or dropped, so this
            // counter advances once per original byte whatever happens to it.
            const long at = m_dumpOffset++;
            if (listed(m_o.insertBytes, at))
                out += '\x55';
            // A pause is stored as a position in the output actually queued. With m_queuedTotal at
            // 1000, an insertion at 3 and a pause at 5, six bytes precede the pause and the point
            // is 1006. An insertion at the same offset goes out before the pause, and a pause at a
            // dropped byte still takes place.
            for (const auto& [offset, seconds] : m_o.pauses)
                if (offset == at)
                    m_pausePoints.push_back({m_queuedTotal + out.size(), seconds});
            if (at == m_o.holdUntilHeard)
                m_pausePoints.push_back({m_queuedTotal + out.size(), HoldUntilHeard});
            if (listed(m_o.dropBytes, at))
                continue;
            out += c;
        }
        queue(out);
    }

    void reply(const Bytes& bytes)
    {
        if (m_o.noise)
            queue(m_instrument.noise());
        queue(bytes);
    }

    void readCommands()
    {
        char buf[4096];
        // The master is non-blocking, so reading goes on until nothing is left. An incomplete
        // command stays in m_in for the next call.
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            m_in.append(buf, std::size_t(n));
        }
        for (std::size_t end; (end = m_in.find("\r\n")) != std::string::npos;) {
            std::string line = m_in.substr(0, end + 2);
            m_in.erase(0, end + 2);
            // Bytes ahead of the first "$" are skipped: "xx$C?\r\n" is handled as "$C?\r\n". A
            // line without "$" is dropped whole.
            const std::size_t dollar = line.find('$');
            if (dollar == std::string::npos)
                continue;
            handle(line.substr(dollar));
        }
        // Bounds the buffer when no CR LF arrives, keeping the last 256 bytes in case a command
        // has begun there.
        if (m_in.size() > 4096)
            m_in.erase(0, m_in.size() - 256);
    }

    void handle(const std::string& command)
    {
        m_log.line(escaped(command));
        // This comes before the busy test, so even a command that is then ignored releases a held
        // dump.
        if (std::isinf(m_gapUntil)) {
            // The held dump goes on at its pace, without a burst to catch up.
            m_gapUntil = 0;
            m_paceStart = now();
            m_paced = 0;
        }
        if (m_busy) {
            // Deaf until the dump it was left sending has gone out.
            if (m_dumping || pendingOutput() > 0) {
                m_log.line("BUSY");
                return;
            }
            // The flag is cleared by the first command to find the dump fully sent, and that
            // command is then carried out normally.
            m_busy = false;
        }
        switch (m_instrument.interpret(command)) {
            case Instrument::Action::Greeting:
                reply(m_instrument.greetingReply());
                break;
            case Instrument::Action::Configuration:
                reply(m_instrument.configurationReply());
                break;
            case Instrument::Action::ConfigWrite:
                if (m_instrument.applyConfiguration(command))
                    m_log.line("CONFIG " + m_instrument.configurationText());
                else
                    m_log.line("CONFIG-IGNORED");
                break;
            case Instrument::Action::StartStream:
                stopDump();
                // A repeated start leaves the time base and count alone, so a running stream keeps
                // its rhythm.
                if (!m_streaming) {
                    m_streaming = true;
                    m_streamStart = now();
                    m_streamCount = 0;
                    if (m_o.noise)
                        queue(m_instrument.noise());
                    m_log.line("STREAM");
                }
                break;
            case Instrument::Action::SingleReading:
                stopStream();
                if (m_o.noise)
                    queue(m_instrument.noise());
                queueReading();
                break;
            case Instrument::Action::Dump:
                stopStream();
                startDump();
                break;
            case Instrument::Action::Erase:
                // The dump is stopped before the memory goes, so no further packet is built from
                // emptied memory. Packets already queued still leave. A later dump has 0 / 200 + 1
                // = 1 packet.
                stopDump();
                m_instrument.erase();
                m_log.line("ERASED");
                break;
            case Instrument::Action::Quit:
                // Streams and dumps stop; what was not sent yet is abandoned.
                stopStream();
                stopDump();
                m_out.clear();
                m_outHead = 0;
                // The offset is an index into m_out, which has just been emptied. At 0, a pending
                // hang-up takes place at the next flush.
                if (m_hangupOffset != std::string::npos)
                    m_hangupOffset = 0;
                m_log.line("STOP");
                break;
            case Instrument::Action::None:
                break;
        }
    }

    // Queues the next reading, after the stray bytes due before it; nothing
    // once the readings asked for have all gone.
    void queueReading()
    {
        // The limit counts across streams and single readings, since m_readingsSent is not reset
        // when a stream starts. A negative limit means none.
        if (m_o.readingsLimit >= 0 && m_readingsSent >= m_o.readingsLimit)
            return;
        for (const auto& [at, bytes] : m_o.strayBytes)
            if (at == m_readingsSent)
                queue(bytes);
        queue(m_instrument.nextReading());
        ++m_readingsSent;
    }

    void stopStream()
    {
        if (m_streaming)
            m_log.line("STREAM-END");
        m_streaming = false;
    }

    // Resets the dump to its first packet; produce() builds the packets. Clearing m_pausePoints
    // and m_hangupOffset keeps faults of an earlier dump from acting on this one. The noise goes
    // through queue(), not queueDump(), so it does not shift the fault offsets.
    void startDump()
    {
        m_dumping = true;
        m_nextPacket = 0;
        m_dumpOffset = 0;
        m_pausePoints.clear();
        m_hangupOffset = std::string::npos;
        m_log.line("DUMP " + std::to_string(m_instrument.dumpPacketCount()));
        if (m_o.noise)
            queue(m_instrument.noise());
    }

    // No further packets are made, but those already queued still go out unless the queue is
    // cleared, as on Quit.
    void stopDump() { m_dumping = false; }

    // Adds readings that are due and dump packets while the queue is short.
    void produce(double t)
    {
        if (m_streaming) {
            const double period = 1.0 / m_o.streamHz;
            // The first reading is due at once, hence the 1: at 100 Hz, 35 ms after the start, 3 +
            // 1 = 4 readings are due.
            long due = long((t - m_streamStart) / period) + 1;
            if (due - m_streamCount > m_o.streamHz) {  // far behind (nobody reading): skip ahead
                // More than one second's worth behind, the backlog is skipped except for the
                // latest reading. The skipped ones consume no time stamp and do not count in
                // m_readingsSent.
                m_streamCount = due - 1;
            }
            while (m_streamCount < due && pendingOutput() < 65536) {
                queueReading();
                ++m_streamCount;
            }
        }
        // Packets are built only while less than 64 KiB waits, so a long dump is not held in
        // memory whole and a stop takes effect before the rest is queued.
        while (m_dumping && pendingOutput() < 65536) {
            // With a value of 3, packets 0 to 2 are queued and the line closes after them. A dump
            // that has no further packet ends normally, without a hang-up.
            if (m_o.hangupAfter >= 0 && m_nextPacket >= m_o.hangupAfter) {
                m_hangupOffset = m_out.size();  // hang up once this much is sent
                m_dumping = false;
                break;
            }
            // Unlike a hang-up, a stall just ends the packets: the line stays open and commands
            // are still answered.
            if (m_o.stallAfter >= 0 && m_nextPacket >= m_o.stallAfter) {
                m_log.line("STALLED");
                m_dumping = false;
                break;
            }
            Bytes packet;
            // The extra bytes equal the start marker, so from the second packet on it appears
            // twice in a row. They pass through queueDump() and count in the fault offsets.
            if (m_o.packetNoise && m_nextPacket > 0)
                packet += "\x96\x97\x98";
            packet += "\x96\x97\x98";
            packet += m_instrument.dumpPayload(m_nextPacket);
            packet += "\x9A\x9B\x9C";
            queueDump(packet);
            if (++m_nextPacket >= m_instrument.dumpPacketCount())
                m_dumping = false;
        }
    }

    // Earliest time the next byte may leave, under the line's pace.
    double canWriteAt(double t) const
    {
        // Pauses hold even in fast mode, which lifts only the pace.
        if (t < m_gapUntil)
            return m_gapUntil;
        if (m_o.fast)
            return t;
        // The next byte may leave once its own transmission time has passed: with 4607 bytes sent
        // at 46080 bytes/s, that is 4608 / 46080 = 0.1 s after m_paceStart.
        return m_paceStart + double(m_paced + 1) / m_o.bytesPerSecond;
    }

    double nextWake(double t) const
    {
        double wake = -1;
        auto consider = [&](double w) {
            if (wake < 0 || w < wake)
                wake = w;
        };
        // A blocked line is woken by POLLOUT and an endless hold by an incoming command, so
        // neither sets a time.
        if (pendingOutput() > 0 && !m_blocked && !std::isinf(m_gapUntil))
            consider(std::max(t, canWriteAt(t)));
        // Matches the count in produce(): with 3 readings made at 100 Hz, the next is due at 30
        // ms.
        if (m_streaming)
            consider(m_streamStart + double(m_streamCount) / m_o.streamHz);
        return wake;
    }

    // Writes what the pace allows. False when the line must hang up now.
    bool flush(double t)
    {
        // Each pass writes at most up to the nearest limit: a pause, the pace or the hang-up
        // point. The loop then looks again.
        while (pendingOutput() > 0 && !m_blocked) {
            if (m_hangupOffset != std::string::npos && m_outHead >= m_hangupOffset)
                return false;
            // A byte due within 0.1 ms leaves now instead of costing another turn of the loop.
            if (canWriteAt(t) > t + 1e-4)
                break;
            std::size_t n = pendingOutput();
            if (!m_pausePoints.empty()) {
                const auto [at, seconds] = m_pausePoints.front();
                if (m_sentTotal >= at) {
                    m_pausePoints.pop_front();
                    m_gapUntil = t + seconds;
                    m_log.line(std::isinf(seconds) ? std::string("HOLD") : "PAUSE " + std::to_string(seconds));
                    break;
                }
                // Ends the write exactly at the pause: with 1000 bytes sent and a point at 1006,
                // at most 6 go now.
                n = std::min<std::size_t>(n, at - m_sentTotal);
            }
            if (!m_o.fast) {
                // At 46080 bytes/s, 10 ms after m_paceStart, 460.8 bytes are permitted; with 300
                // already sent, 160 may follow. The minimum of one keeps the loop moving when the
                // tolerance above lets a byte go slightly early.
                const double allowed = (t - m_paceStart) * m_o.bytesPerSecond - double(m_paced);
                n = std::min<std::size_t>(n, std::size_t(std::max(1.0, allowed)));
            }
            if (m_o.tinyWrites)
                n = std::min<std::size_t>(n, 1 + std::size_t(std::rand() % 3));
            if (m_hangupOffset != std::string::npos)
                n = std::min(n, m_hangupOffset - m_outHead);
            const ssize_t w = ::write(m_master, m_out.data() + m_outHead, n);
            if (w <= 0 && m_o.noWait && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The instrument does not wait: what finds no room is gone.
                m_log.line("LOST " + std::to_string(n));
                // Lost bytes count as sent, so the pace and the pause points advance as if they
                // had reached the reader.
                m_outHead += n;
                m_paced += n;
                m_sentTotal += n;
                continue;
            }
            if (w <= 0) {
                m_blocked = true;  // the application is not reading: wait for room
                break;
            }
            m_outHead += std::size_t(w);
            m_paced += std::size_t(w);
            m_sentTotal += std::size_t(w);
            if (m_o.tinyWrites) {
                // The short gap separates the fragments of one to three bytes, so a reader is
                // likely to receive them in separate reads.
                m_gapUntil = t + 0.0003;
                break;
            }
        }
        if (m_outHead == m_out.size()) {
            m_out.clear();
            m_outHead = 0;
            // An empty queue means everything before the hang-up point has gone.
            if (m_hangupOffset != std::string::npos)
                return false;
        } else if (m_outHead > (1u << 20)) {
            m_out.erase(0, m_outHead);
            // This offset indexes m_out and must move with the trimmed front. Pause points count
            // from start-up and stay as they are.
            if (m_hangupOffset != std::string::npos)
                m_hangupOffset -= m_outHead;
            m_outHead = 0;
        }
        return true;
    }

    int hangUp()
    {
        // Let the application take what was sent first: a hang-up discards
        // the bytes still waiting at the device.
        for (int i = 0; i < 2000; ++i) {
            int waiting = 0;
            if (::ioctl(m_slave, FIONREAD, &waiting) != 0 || waiting == 0)
                break;
            ::usleep(1000);
        }
        ::usleep(20000);
        m_log.line("HANGUP");
        ::close(m_master);
        ::close(m_slave);
        return 0;
    }

    // The three references are not owned; main() declares their objects before the simulator, so
    // they outlive it.
    const Options& m_o;
    Instrument& m_instrument;
    Log& m_log;
    int m_master;
    int m_slave;
    std::string m_in;
    Bytes m_out;
    // Index of the first unsent byte in m_out. Moving it is cheaper than erasing the front after
    // every write.
    std::size_t m_outHead = 0;
    std::size_t m_queuedTotal = 0;  // every byte ever queued
    std::size_t m_sentTotal = 0;    // every byte ever written (or lost)
    long m_dumpOffset = 0;          // bytes of the current dump queued, before faults
    static constexpr double HoldUntilHeard = std::numeric_limits<double>::infinity();
    std::deque<std::pair<std::size_t, double>> m_pausePoints;  // (queuedTotal_ offset, seconds)
    // m_paceStart and m_paced belong together and are reset together: m_paced counts the bytes
    // sent since that time.
    double m_paceStart = 0;
    std::size_t m_paced = 0;
    // No byte leaves before this time; infinity stands for a hold that a command must end.
    double m_gapUntil = 0;
    bool m_streaming = false;
    double m_streamStart = 0;
    long m_streamCount = 0;
    bool m_dumping = false;
    long m_nextPacket = 0;
    long m_readingsSent = 0;
    bool m_busy = false;  // sending the dump it was started with
    // Index in m_out at which the line closes, or npos when no hang-up is pending.
    std::size_t m_hangupOffset = std::string::npos;
    bool m_blocked = false;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    bool help = false;
    const std::optional<Options> parsed = parseOptions(argc, argv, error, help);
    if (help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!parsed) {
        std::fprintf(stderr, "kavorn-sim: %s (see --help)\n", error.c_str());
        return 2;
    }
    const Options& o = *parsed;

    std::optional<Instrument> instrument;
    try {
        instrument.emplace(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavorn-sim: %s\n", e.what());
        return 2;
    }
    // Written before commands can arrive, so the file holds the memory as it was at start-up.
    if (!o.saveMemoryFile.empty()) {
        std::ofstream save(o.saveMemoryFile, std::ios::binary | std::ios::trunc);
        const Bytes image = instrument->dumpImage();
        save.write(image.data(), std::streamsize(image.size()));
        if (!save) {
            std::fprintf(stderr, "kavorn-sim: cannot write %s\n", o.saveMemoryFile.c_str());
            return 2;
        }
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The device cannot be opened by name until access has been granted and the lock released.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("kavorn-sim: pseudo-terminal");
        return 1;
    }
    const std::string device = ptsname(master);
    // Hold the device open ourselves, in raw mode, so the line stays up while
    // the application closes and reopens it.
    const int slave = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("kavorn-sim: open device");
        return 1;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    // Raw mode turns off echo, line editing and CR/LF translation, which would otherwise alter
    // commands and binary replies.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    // readCommands() reads until nothing is left and flush() relies on a full line being reported,
    // so neither may block.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    if (!o.linkPath.empty()) {
        ::unlink(o.linkPath.c_str());
        if (::symlink(device.c_str(), o.linkPath.c_str()) != 0) {
            std::perror("kavorn-sim: --link");
            return 1;
        }
    }

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A failed write is then reported by its return value instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Printed once the link and the signal handlers are in place, so a program waiting for this
    // line can connect at once. The flush matters when stdout is a pipe, which is buffered.
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);

    Log log(o.logFile);
    log.line("READY " + device + " RECORDS " + std::to_string(instrument->recordCount()));
    Simulator simulator(o, *instrument, log, master, slave);
    const int rc = simulator.run();
    if (!o.linkPath.empty())
        ::unlink(o.linkPath.c_str());
    return rc;
}
