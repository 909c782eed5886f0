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
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <string>

using namespace kavorn::sim;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

class Log {
public:
    explicit Log(const std::string& path)
    {
        if (!path.empty())
            file_ = std::fopen(path.c_str(), "a");
    }
    ~Log()
    {
        if (file_)
            std::fclose(file_);
    }
    void line(const std::string& text)
    {
        if (!file_)
            return;
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
};

class Simulator {
public:
    Simulator(const Options& o, Instrument& instrument, Log& log, int master, int slave)
        : o_(o), instrument_(instrument), log_(log), master_(master), slave_(slave)
    {
    }

    int run()
    {
        while (!stopRequested) {
            const double t = now();
            produce(t);
            if (!flush(t))
                return hangUp();
            pollfd p{master_, POLLIN, 0};
            if (blocked_)
                p.events |= POLLOUT;
            const double wake = nextWake(t);
            const int timeoutMs = wake < 0 ? 1000 : int(std::max(0.0, (wake - t) * 1000.0) + 0.5);
            const int ready = ::poll(&p, 1, timeoutMs);
            if (ready < 0 && errno != EINTR)
                return 1;
            if (ready > 0 && (p.revents & POLLIN))
                readCommands();
            if (ready > 0 && (p.revents & POLLOUT) && blocked_) {
                blocked_ = false;
                paceStart_ = now();  // no burst to catch up on the time spent blocked
                paced_ = 0;
            }
        }
        return 0;
    }

private:
    std::size_t pendingOutput() const { return out_.size() - outHead_; }

    void queue(const Bytes& bytes)
    {
        if (pendingOutput() == 0) {
            paceStart_ = now();
            paced_ = 0;
        }
        out_ += bytes;
        queuedTotal_ += bytes.size();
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
            const long at = dumpOffset_++;
            if (listed(o_.insertBytes, at))
                out += '\x55';
            for (const auto& [offset, seconds] : o_.pauses)
                if (offset == at)
                    pausePoints_.push_back({queuedTotal_ + out.size(), seconds});
            if (listed(o_.dropBytes, at))
                continue;
            out += c;
        }
        queue(out);
    }

    void reply(const Bytes& bytes)
    {
        if (o_.noise)
            queue(instrument_.noise());
        queue(bytes);
    }

    void readCommands()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            in_.append(buf, std::size_t(n));
        }
        for (std::size_t end; (end = in_.find("\r\n")) != std::string::npos;) {
            std::string line = in_.substr(0, end + 2);
            in_.erase(0, end + 2);
            const std::size_t dollar = line.find('$');
            if (dollar == std::string::npos)
                continue;
            handle(line.substr(dollar));
        }
        if (in_.size() > 4096)
            in_.erase(0, in_.size() - 256);
    }

    void handle(const std::string& command)
    {
        log_.line(escaped(command));
        switch (instrument_.interpret(command)) {
            case Instrument::Action::Greeting:
                reply(instrument_.greetingReply());
                break;
            case Instrument::Action::Configuration:
                reply(instrument_.configurationReply());
                break;
            case Instrument::Action::ConfigWrite:
                if (instrument_.applyConfiguration(command))
                    log_.line("CONFIG " + instrument_.configurationText());
                else
                    log_.line("CONFIG-IGNORED");
                break;
            case Instrument::Action::StartStream:
                stopDump();
                if (!streaming_) {
                    streaming_ = true;
                    streamStart_ = now();
                    streamCount_ = 0;
                    if (o_.noise)
                        queue(instrument_.noise());
                    log_.line("STREAM");
                }
                break;
            case Instrument::Action::SingleReading:
                stopStream();
                reply(instrument_.nextReading());
                break;
            case Instrument::Action::Dump:
                stopStream();
                startDump();
                break;
            case Instrument::Action::Erase:
                stopDump();
                instrument_.erase();
                log_.line("ERASED");
                break;
            case Instrument::Action::Quit:
                // Streams and dumps stop; what was not sent yet is abandoned.
                stopStream();
                stopDump();
                out_.clear();
                outHead_ = 0;
                if (hangupOffset_ != std::string::npos)
                    hangupOffset_ = 0;
                log_.line("STOP");
                break;
            case Instrument::Action::None:
                break;
        }
    }

    void stopStream()
    {
        if (streaming_)
            log_.line("STREAM-END");
        streaming_ = false;
    }

    void startDump()
    {
        dumping_ = true;
        nextPacket_ = 0;
        dumpOffset_ = 0;
        pausePoints_.clear();
        hangupOffset_ = std::string::npos;
        log_.line("DUMP " + std::to_string(instrument_.dumpPacketCount()));
        if (o_.noise)
            queue(instrument_.noise());
    }

    void stopDump() { dumping_ = false; }

    // Adds readings that are due and dump packets while the queue is short.
    void produce(double t)
    {
        if (streaming_) {
            const double period = 1.0 / o_.streamHz;
            long due = long((t - streamStart_) / period) + 1;
            if (due - streamCount_ > o_.streamHz) {  // far behind (nobody reading): skip ahead
                streamCount_ = due - 1;
            }
            while (streamCount_ < due && pendingOutput() < 65536) {
                queue(instrument_.nextReading());
                ++streamCount_;
            }
        }
        while (dumping_ && pendingOutput() < 65536) {
            if (o_.hangupAfter >= 0 && nextPacket_ >= o_.hangupAfter) {
                hangupOffset_ = out_.size();  // hang up once this much is sent
                dumping_ = false;
                break;
            }
            if (o_.stallAfter >= 0 && nextPacket_ >= o_.stallAfter) {
                log_.line("STALLED");
                dumping_ = false;
                break;
            }
            Bytes packet;
            if (o_.packetNoise && nextPacket_ > 0)
                packet += "\x96\x97\x98";
            packet += "\x96\x97\x98";
            packet += instrument_.dumpPayload(nextPacket_);
            packet += "\x9A\x9B\x9C";
            queueDump(packet);
            if (++nextPacket_ >= instrument_.dumpPacketCount())
                dumping_ = false;
        }
    }

    // Earliest time the next byte may leave, under the line's pace.
    double canWriteAt(double t) const
    {
        if (t < gapUntil_)
            return gapUntil_;
        if (o_.fast)
            return t;
        return paceStart_ + double(paced_ + 1) / o_.bytesPerSecond;
    }

    double nextWake(double t) const
    {
        double wake = -1;
        auto consider = [&](double w) {
            if (wake < 0 || w < wake)
                wake = w;
        };
        if (pendingOutput() > 0 && !blocked_)
            consider(std::max(t, canWriteAt(t)));
        if (streaming_)
            consider(streamStart_ + double(streamCount_) / o_.streamHz);
        return wake;
    }

    // Writes what the pace allows. False when the line must hang up now.
    bool flush(double t)
    {
        while (pendingOutput() > 0 && !blocked_) {
            if (hangupOffset_ != std::string::npos && outHead_ >= hangupOffset_)
                return false;
            if (canWriteAt(t) > t + 1e-4)
                break;
            std::size_t n = pendingOutput();
            if (!pausePoints_.empty()) {
                const auto [at, seconds] = pausePoints_.front();
                if (sentTotal_ >= at) {
                    pausePoints_.pop_front();
                    gapUntil_ = t + seconds;
                    log_.line("PAUSE " + std::to_string(seconds));
                    break;
                }
                n = std::min<std::size_t>(n, at - sentTotal_);
            }
            if (!o_.fast) {
                const double allowed = (t - paceStart_) * o_.bytesPerSecond - double(paced_);
                n = std::min<std::size_t>(n, std::size_t(std::max(1.0, allowed)));
            }
            if (o_.tinyWrites)
                n = std::min<std::size_t>(n, 1 + std::size_t(std::rand() % 3));
            if (hangupOffset_ != std::string::npos)
                n = std::min(n, hangupOffset_ - outHead_);
            const ssize_t w = ::write(master_, out_.data() + outHead_, n);
            if (w <= 0 && o_.noWait && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The instrument does not wait: what finds no room is gone.
                log_.line("LOST " + std::to_string(n));
                outHead_ += n;
                paced_ += n;
                sentTotal_ += n;
                continue;
            }
            if (w <= 0) {
                blocked_ = true;  // the application is not reading: wait for room
                break;
            }
            outHead_ += std::size_t(w);
            paced_ += std::size_t(w);
            sentTotal_ += std::size_t(w);
            if (o_.tinyWrites) {
                gapUntil_ = t + 0.0003;
                break;
            }
        }
        if (outHead_ == out_.size()) {
            out_.clear();
            outHead_ = 0;
            if (hangupOffset_ != std::string::npos)
                return false;
        } else if (outHead_ > (1u << 20)) {
            out_.erase(0, outHead_);
            if (hangupOffset_ != std::string::npos)
                hangupOffset_ -= outHead_;
            outHead_ = 0;
        }
        return true;
    }

    int hangUp()
    {
        // Let the application take what was sent first: a hang-up discards
        // the bytes still waiting at the device.
        for (int i = 0; i < 2000; ++i) {
            int waiting = 0;
            if (::ioctl(slave_, FIONREAD, &waiting) != 0 || waiting == 0)
                break;
            ::usleep(1000);
        }
        ::usleep(20000);
        log_.line("HANGUP");
        ::close(master_);
        ::close(slave_);
        return 0;
    }

    const Options& o_;
    Instrument& instrument_;
    Log& log_;
    int master_;
    int slave_;
    std::string in_;
    Bytes out_;
    std::size_t outHead_ = 0;
    std::size_t queuedTotal_ = 0;                             // every byte ever queued
    std::size_t sentTotal_ = 0;                               // every byte ever written (or lost)
    long dumpOffset_ = 0;                                     // bytes of the current dump queued, before faults
    std::deque<std::pair<std::size_t, double>> pausePoints_;  // (queuedTotal_ offset, seconds)
    double paceStart_ = 0;
    std::size_t paced_ = 0;
    double gapUntil_ = 0;
    bool streaming_ = false;
    double streamStart_ = 0;
    long streamCount_ = 0;
    bool dumping_ = false;
    long nextPacket_ = 0;
    std::size_t hangupOffset_ = std::string::npos;
    bool blocked_ = false;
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
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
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
    std::signal(SIGPIPE, SIG_IGN);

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
