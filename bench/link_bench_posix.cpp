// Figures of the serial link over a pseudo-terminal (POSIX only): the
// benchmark plays the instrument on the master side and the link reads the
// device side, as the application does.
//
//   1. processor time used by an open, idle link over 10 s;
//   2. hand-over latency of acquisition packets at 100 a second, from the
//      write of a packet's last byte to packetReceived on the GUI thread;
//   3. the highest sustained rate of dump packets, as a multiple of the
//      instrument's line rate (460800 baud = 46080 bytes/s), with no packet
//      lost: the writer never blocks (a real UART would overrun) and every
//      packet arrives whole and in order.

#include "core/link/SerialLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace kavorn;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double LineRate = 46080.0;  // bytes per second at 460800 baud

struct Pty {
    int master = -1;
    int slave = -1;  // held open so the line stays up
    QString device;

    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            std::perror("pseudo-terminal");
            std::exit(1);
        }
        device = QString::fromLocal8Bit(ptsname(master));
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
    ~Pty()
    {
        ::close(slave);
        ::close(master);
    }
};

// A benchmark without its line measures nothing: stop with the reason.
void openOrExit(SerialLink& link)
{
    if (const Result<> opened = link.open(); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.reason()));
        std::exit(1);
    }
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` is true or `ms` passed.
void runUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

void idleProcessorTime(Pty& pty, int seconds)
{
    SerialLink link;
    link.setDevice(pty.device);
    link.setFraming(acquisitionFraming());
    openOrExit(link);
    runFor(200);
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double used = cpuSeconds() - cpu0;
    const double elapsed = wall.elapsed() / 1000.0;
    link.close();
    std::printf("idle open link: %.1f ms of processor time over %.1f s (%.3f %% of one core)\n", used * 1000, elapsed,
                100.0 * used / elapsed);
}

void latency(Pty& pty, int count)
{
    SerialLink link;
    link.setDevice(pty.device);
    link.setFraming(acquisitionFraming());
    std::vector<Clock::time_point> sent(static_cast<std::size_t>(count));
    std::vector<double> delays;
    delays.reserve(std::size_t(count));
    std::mutex m;
    QObject::connect(&link, &SerialLink::packetReceived, [&](const QByteArray& p) {
        const Clock::time_point now = Clock::now();
        const int seq = int(quint8(p[0])) << 16 | int(quint8(p[1])) << 8 | quint8(p[2]);
        std::lock_guard<std::mutex> lock(m);
        if (seq < count)
            delays.push_back(std::chrono::duration<double, std::milli>(now - sent[std::size_t(seq)]).count());
    });
    openOrExit(link);
    runFor(100);

    std::atomic<bool> finished{false};
    std::thread writer([&] {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * i));
            unsigned char r[9] = {0x96, 0x96, 0x96, 0, 0, 0, 0x01, 0x23, 0x45};
            r[3] = quint8(i >> 16);
            r[4] = quint8(i >> 8);
            r[5] = quint8(i);
            {
                std::lock_guard<std::mutex> lock(m);
                sent[std::size_t(i)] = Clock::now();
            }
            if (::write(pty.master, r, sizeof r) != ssize_t(sizeof r))
                std::perror("write");
        }
        finished = true;
    });
    runUntil(
        [&] {
            std::lock_guard<std::mutex> lock(m);
            return finished && int(delays.size()) == count;
        },
        count * 10 + 5000);
    writer.join();
    link.close();

    std::sort(delays.begin(), delays.end());
    if (delays.empty()) {
        std::printf("latency: no packet arrived\n");
        return;
    }
    auto pct = [&](double q) { return delays[std::min(delays.size() - 1, std::size_t(q * double(delays.size())))]; };
    std::printf(
        "hand-over latency at 100 packets/s (%zu of %d packets): median %.3f ms, 99th percentile %.3f ms, "
        "max %.3f ms\n",
        delays.size(), count, pct(0.5), pct(0.99), delays.back());
}

// The writer stands for the instrument's UART, which no scheduler of ours
// holds up: give it a real-time priority when allowed (root), so that a busy
// machine slows the link under test, not the line feeding it.
void playTheLine()
{
    sched_param p{};
    p.sched_priority = 10;
    static const bool ok = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
    static bool told = false;
    if (!told) {
        told = true;
        std::printf("(writer thread at %s priority)\n", ok ? "real-time" : "normal");
    }
    if (ok)
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &p);
}

QByteArray dumpPayload(int seq)
{
    QByteArray p(1200, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((i * 7 + seq) % 0x90);  // never the stop marker's bytes
    p[0] = char(seq >> 16);
    p[1] = char(seq >> 8);
    p[2] = char(seq);
    return p;
}

struct RateResult {
    int delivered = 0;
    int wrong = 0;
    double writerRate = 0;   // bytes/s the writer actually sent
    double lagMedianMs = 0;  // last byte written -> packet handed over
    double lagP99Ms = 0;
    double lagMaxMs = 0;
};

// Sends `packets` dump packets paced at `rate` bytes/s (0: as fast as the
// reader takes them; writes then block while the device is full).
RateResult sendDump(Pty& pty, double rate, int packets)
{
    constexpr qsizetype WirePacket = 1206;
    SerialLink link;
    link.setDevice(pty.device);
    link.setFraming(dumpFraming());
    RateResult result;
    std::vector<Clock::time_point> written(static_cast<std::size_t>(packets));
    std::vector<double> lags;
    lags.reserve(static_cast<std::size_t>(packets));
    std::mutex m;
    int expected = 0;
    QObject::connect(&link, &SerialLink::packetReceived, [&](const QByteArray& p) {
        const Clock::time_point now = Clock::now();
        if (p != dumpPayload(expected))
            ++result.wrong;
        {
            std::lock_guard<std::mutex> lock(m);
            lags.push_back(std::chrono::duration<double, std::milli>(now - written[std::size_t(expected)]).count());
        }
        ++expected;
        ++result.delivered;
    });
    openOrExit(link);
    runFor(50);

    QByteArray wire;
    for (int i = 0; i < packets; ++i)
        wire += dumpStartMarker() + dumpPayload(i) + dumpStopMarker();

    std::atomic<bool> finished{false};
    std::thread writer([&] {
        playTheLine();
        // Bytes come in bursts of at most 16 KB, as a USB adapter hands them
        // over; the device side holds about 20 KB.
        const qsizetype maxBurst = 16384;
        Clock::time_point start = Clock::now();
        const Clock::time_point began = start;
        qsizetype sentBytes = 0;
        int marked = 0;
        while (sentBytes < wire.size()) {
            qsizetype n = std::min<qsizetype>(wire.size() - sentBytes, maxBurst);
            if (rate > 0) {
                double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                if (elapsed * rate - double(sentBytes) > double(maxBurst)) {  // this thread was held up
                    start += std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>((elapsed * rate - double(sentBytes) - double(maxBurst)) / rate));
                    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                }
                n = std::min<qsizetype>(n, qsizetype(elapsed * rate) - sentBytes);
                if (n <= 0) {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                    continue;
                }
            }
            {
                // Stamped before the write: the reader may hand a packet over
                // before write() returns here.
                const Clock::time_point now = Clock::now();
                std::lock_guard<std::mutex> lock(m);
                while (marked < packets && (marked + 1) * WirePacket <= sentBytes + n)
                    written[std::size_t(marked++)] = now;
            }
            const ssize_t w = ::write(pty.master, wire.constData() + sentBytes, size_t(n));
            if (w <= 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            sentBytes += w;
        }
        result.writerRate = double(sentBytes) / std::chrono::duration<double>(Clock::now() - began).count();
        finished = true;
    });
    runUntil([&] { return finished && result.delivered == packets; }, 120000);
    writer.join();
    link.close();
    tcflush(pty.slave, TCIOFLUSH);
    std::sort(lags.begin(), lags.end());
    if (!lags.empty()) {
        result.lagMedianMs = lags[lags.size() / 2];
        result.lagP99Ms = lags[std::min(lags.size() - 1, std::size_t(0.99 * double(lags.size())))];
        result.lagMaxMs = lags.back();
    }
    return result;
}

void throughput(Pty& pty, bool quick)
{
    const double bytesPerPacket = 1206;
    {
        const int packets = quick ? 3000 : 8389;  // a full memory is 8389 packets
        const Clock::time_point t0 = Clock::now();
        const RateResult r = sendDump(pty, 0, packets);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        std::printf("unpaced dump: %d of %d packets (%d damaged) in %.3f s = %.1f MB/s = %.0f x line rate\n",
                    r.delivered, packets, r.wrong, seconds, packets * bytesPerPacket / seconds / 1e6,
                    packets * bytesPerPacket / seconds / LineRate);
    }
    // Paced: a rate is sustained when every packet arrives whole and in order,
    // the writer really sent at 90 % of it or more, and the link never fell
    // behind: no packet is handed over later than 100 ms after its last byte
    // (a reader slower than the line builds a backlog that grows for the
    // whole run; a busy machine may still cause a short stall, hence three
    // tries).
    double best = 0;
    for (double multiple : {1.0, 10.0, 25.0, 50.0, 75.0, 100.0, 150.0, 200.0, 300.0, 400.0}) {
        const double rate = multiple * LineRate;
        const int packets = int(std::clamp(rate * (quick ? 0.5 : 2.0) / bytesPerPacket, 200.0, 20000.0));
        bool ok = false;
        RateResult r;
        for (int attempt = 0; attempt < 3 && !ok; ++attempt) {  // a busy machine may disturb one run
            r = sendDump(pty, rate, packets);
            ok = r.delivered == packets && r.wrong == 0 && r.writerRate >= 0.9 * rate && r.lagMaxMs <= 100.0;
        }
        std::printf(
            "  %5.0f x line rate (%.2f MB/s): %d/%d packets, %d damaged, sent at %.0f %%, hand-over lag "
            "median %.2f ms, p99 %.2f ms, max %.2f ms%s\n",
            multiple, rate / 1e6, r.delivered, packets, r.wrong, 100.0 * r.writerRate / rate, r.lagMedianMs, r.lagP99Ms,
            r.lagMaxMs, ok ? "" : ": not sustained");
        std::fflush(stdout);
        if (!ok)
            break;
        best = multiple;
    }
    std::printf("highest sustained framing rate with zero lost packets: %.0f x the line rate (%.2f MB/s)\n", best,
                best * LineRate / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    Pty pty;
    idleProcessorTime(pty, quick ? 2 : 10);
    latency(pty, quick ? 300 : 1000);
    throughput(pty, quick);
    return 0;
}
