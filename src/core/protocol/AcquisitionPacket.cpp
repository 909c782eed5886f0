#include "core/protocol/AcquisitionPacket.h"

#include "core/protocol/Commands.h"

namespace kavorn {

namespace {

quint32 bigEndian24(const QByteArray& bytes, qsizetype offset)
{
    return (quint32(quint8(bytes[offset])) << 16) | (quint32(quint8(bytes[offset + 1])) << 8)
           | quint32(quint8(bytes[offset + 2]));
}

}  // namespace

std::optional<AcquisitionReading> decodeAcquisitionPacket(const QByteArray& packet)
{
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
    QByteArray line;
    line.reserve(20);
    line += QByteArray::number(reading.timeStamp);
    line += ';';
    line += QByteArray::number(reading.lightValue);
    line += "\r\n";
    return line;
}

std::optional<RedButtonStep> redButtonPress(bool commandedSelected, bool continuousSelected, SessionMode currentMode)
{
    // The commanded kind is tested first; the radio buttons exclude each other.
    if (commandedSelected)
        return RedButtonStep{SessionMode::CommandedAcquisition, acquisitionFraming(), cmd::CommandedReading};
    if (continuousSelected) {
        if (currentMode != SessionMode::ContinuousAcquisition)
            return RedButtonStep{SessionMode::ContinuousAcquisition, acquisitionFraming(), cmd::ContinuousStream};
        return RedButtonStep{SessionMode::CommandedAcquisition, acquisitionFraming(), cmd::CommandedReading};
    }
    return std::nullopt;
}

}  // namespace kavorn
