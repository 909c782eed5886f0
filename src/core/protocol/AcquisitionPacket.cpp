#include "core/protocol/AcquisitionPacket.h"

#include "core/protocol/Commands.h"

namespace kavorn {

namespace {

quint32 BigEndian24(const QByteArray& bytes, qsizetype offset)
{
    return (quint32(quint8(bytes[offset])) << 16) | (quint32(quint8(bytes[offset + 1])) << 8)
           | quint32(quint8(bytes[offset + 2]));
}

}  // namespace

std::optional<AcquisitionReading> DecodeAcquisitionPacket(const QByteArray& packet)
{
    if (packet.size() != AcquisitionPacketSize)
        return std::nullopt;
    return AcquisitionReading{BigEndian24(packet, 0), BigEndian24(packet, 3)};
}

QByteArray LiveLogHeaderLine()
{
    return QByteArrayLiteral("Date;Light\r\n");
}

QByteArray LiveLogReadingLine(const AcquisitionReading& reading)
{
    QByteArray line;
    line.reserve(20);
    line += QByteArray::number(reading.TimeStamp);
    line += ';';
    line += QByteArray::number(reading.LightValue);
    line += "\r\n";
    return line;
}

std::optional<RedButtonStep> RedButtonPress(bool commandedSelected, bool continuousSelected, SessionMode currentMode)
{
    // The commanded kind is tested first; the radio buttons exclude each other.
    if (commandedSelected)
        return RedButtonStep{SessionMode::CommandedAcquisition, AcquisitionFraming(), cmd::CommandedReading};
    if (continuousSelected) {
        if (currentMode != SessionMode::ContinuousAcquisition)
            return RedButtonStep{SessionMode::ContinuousAcquisition, AcquisitionFraming(), cmd::ContinuousStream};
        return RedButtonStep{SessionMode::CommandedAcquisition, AcquisitionFraming(), cmd::CommandedReading};
    }
    return std::nullopt;
}

}  // namespace kavorn
