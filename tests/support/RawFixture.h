#pragma once
// Builds raw data files byte by byte for the tests, from the documented
// layout rather than from the code under test.

#include <QByteArray>
#include <QtGlobal>

namespace kavorn::test {

inline QByteArray record(quint32 stamp, quint32 light)
{
    const char bytes[6] = {char(stamp >> 16), char(stamp >> 8), char(stamp),
                           char(light >> 16), char(light >> 8), char(light)};
    return QByteArray(bytes, 6);
}

// A 42-byte header: BB BB BB, the marker slot's second field, then time
// "hhmmss", date "aabbcc", latitude "DDMMfffff", three ignored bytes,
// longitude "DDDMMffff", three ignored bytes.
inline QByteArray header(const char* time = "123456", const char* date = "150115", const char* latitude = "483812345",
                         const char* longitude = "002171234", const char* secondField = "\x00\x00\x00",
                         const char* gap1 = "\x00\x00\x00", const char* gap2 = "\x00\x00\x00")
{
    QByteArray h("\xBB\xBB\xBB", 3);
    h.append(secondField, 3);
    h.append(time, 6);
    h.append(date, 6);
    h.append(latitude, 9);
    h.append(gap1, 3);
    h.append(longitude, 9);
    h.append(gap2, 3);
    Q_ASSERT(h.size() == 42);
    return h;
}

// The four lines that Header() with its default fields converts to.
inline QByteArray defaultHeaderLines()
{
    return QByteArray(
        "Time : 12:34:56\r\n"
        "Date : 15/01/15\r\n"
        "Latitude : 48\xC2\xB0"
        "38.12345\r\n"
        "Longitude : 002\xC2\xB0"
        "17.1234\r\n");
}

}  // namespace kavorn::test
