/*
 * Turns a packet of raw bytes into two numbers, writes those numbers as a line of text, and
 * chooses the mode, framing and command for a button press. Nothing is kept between calls: the
 * caller passes the current mode in and applies the returned step itself.
 */
#include "core/protocol/AcquisitionPacket.h"

#include "core/protocol/Commands.h"

namespace kavorn {

namespace {

quint32 bigEndian24(const QByteArray& bytes, qsizetype offset)
{
    // The quint8 casts keep bytes of 0x80 and above from being sign-extended where char is signed.
    // Bytes 01 02 03 give 65536 + 512 + 3 = 66051.
    return (quint32(quint8(bytes[offset])) << 16) | (quint32(quint8(bytes[offset + 1])) << 8)
           | quint32(quint8(bytes[offset + 2]));
}

// Writes `value` in shortest decimal form at `out`; returns the end.
char* writeDecimal(quint32 value, char* out)
{
    // Ten digits hold the largest quint32, 4294967295.
    char digits[10];
    int count = 0;
    // The body runs before the test, so that 0 still gives one digit.
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

}  // namespace

std::optional<AcquisitionReading> decodeAcquisitionPacket(const QByteArray& packet)
{
    // The exact size also keeps the reads at offsets 0 to 5 inside the packet.
    if (packet.size() != AcquisitionPacketSize)
        return std::nullopt;
    return AcquisitionReading{bigEndian24(packet, 0), bigEndian24(packet, 3)};
}

QByteArray liveLogHeaderLine()
{
    return QByteArrayLiteral("Date;Light\r\n");
}

QByteArray liveLogReadingLine(const AcquisitionReading& reading)
{
    // Two ten-digit numbers, the semicolon and CR LF make 23 bytes at most, so the line fits.
    char line[MaxReadingLineSize];
    return QByteArray(line, writeLiveLogReadingLine(reading, line));
}

int writeLiveLogReadingLine(const AcquisitionReading& reading, char* out)
{
    char* end = writeDecimal(reading.timeStamp, out);
    *end++ = ';';
    end = writeDecimal(reading.lightValue, end);
    *end++ = '\r';
    *end++ = '\n';
    return int(end - out);
}

std::optional<RedButtonStep> redButtonPress(bool commandedSelected, bool continuousSelected, SessionMode currentMode)
{
    // The commanded kind is tested first; the radio buttons exclude each other.
    if (commandedSelected)
        return RedButtonStep{SessionMode::CommandedAcquisition, acquisitionFraming(), cmd::CommandedReading};
    if (continuousSelected) {
        if (currentMode != SessionMode::ContinuousAcquisition)
            return RedButtonStep{SessionMode::ContinuousAcquisition, acquisitionFraming(), cmd::ContinuousStream};
        // A press while the stream runs leaves continuous mode, so the next press with the same
        // choice starts it again.
        return RedButtonStep{SessionMode::CommandedAcquisition, acquisitionFraming(), cmd::CommandedReading};
    }
    return std::nullopt;
}

}  // namespace kavorn
