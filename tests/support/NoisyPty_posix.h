#pragma once
// A pseudo-terminal that streams noise at the instrument's line rate, as a
// GPS receiver or a modem on another port does: random bytes, and among them
// packets shaped like the instrument's replies, "#" then a body beginning
// with "#" then "%", some printable, some not. What is written to the port
// is read and dropped. POSIX only.

#include <QString>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kavorn::test {

class NoisyPty {
public:
    explicit NoisyPty(unsigned seed = 1) : m_rng(seed)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        if (const char* name = ptsname(m_master))
            m_path = QString::fromLocal8Bit(name);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_thread = std::thread([this] { run(); });
    }
    ~NoisyPty()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_master >= 0)
            ::close(m_master);
    }
    NoisyPty(const NoisyPty&) = delete;
    NoisyPty& operator=(const NoisyPty&) = delete;

    // Device path of the port, empty if none could be made.
    QString path() const { return m_path; }

private:
    // About 10 ms of the line: 460 bytes at 46080 bytes a second.
    std::string chunk()
    {
        std::string out;
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> letter('A', 'Z');
        while (out.size() < 460) {
            for (int i = 0; i < 60; ++i) {
                const char c = char(byte(m_rng));
                if (c != '#' && c != '%')
                    out += c;
            }
            // A packet the old first-byte check took for the greeting.
            if (m_rng() % 2) {
                out += "##";
                for (int i = 0; i < 5; ++i)
                    out += char(letter(m_rng));
            } else {
                out += "##\x01\xFE";
            }
            out += '%';
        }
        return out;
    }

    void run()
    {
        char sink[512];
        while (!m_stop) {
            const std::string bytes = chunk();
            [[maybe_unused]] const ssize_t written = ::write(m_master, bytes.data(), bytes.size());
            while (::read(m_master, sink, sizeof sink) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int m_master = -1;
    QString m_path;
    std::mt19937 m_rng;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace kavorn::test
