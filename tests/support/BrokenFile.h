#pragma once
// A file that breaks while it is read, as a failing disk, a pulled USB key or
// a network share that goes away: it gives the first `readable` bytes of
// `content`, then either a read error or an early end although its size
// still says the whole content is there.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace kavorn::test {

class BrokenFile : public QIODevice {
public:
    enum class Break { ReadError, EarlyEnd };

    BrokenFile(QByteArray content, qint64 readable, Break how)
        : m_content(std::move(content)), m_readable(readable), m_break(how)
    {
        open(QIODevice::ReadOnly);
    }

    qint64 size() const override { return m_content.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_readable - m_at);
        if (n <= 0) {
            if (m_break == Break::EarlyEnd)
                return 0;
            setErrorString(QStringLiteral("Erreur d'entrée/sortie"));
            return -1;
        }
        std::memcpy(data, m_content.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_content;
    qint64 m_readable;
    Break m_break;
    qint64 m_at = 0;
};

}  // namespace kavorn::test
