#pragma once
// A pseudo-terminal nobody answers on: a serial port with no instrument
// behind it, for tests of the probing. POSIX only.

#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kavorn::test {

class SilentPty {
public:
    SilentPty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            if (const char* name = ptsname(m_master))
                m_path = QString::fromLocal8Bit(name);
        }
    }
    ~SilentPty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    SilentPty(const SilentPty&) = delete;
    SilentPty& operator=(const SilentPty&) = delete;

    // Device path of the port, empty if none could be made.
    QString path() const { return m_path; }
    // What the application wrote to the port so far.
    QByteArray drain()
    {
        QByteArray out;
        const int flags = fcntl(m_master, F_GETFL);
        fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }

private:
    int m_master = -1;
    QString m_path;
};

}  // namespace kavorn::test
