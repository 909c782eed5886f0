/*
 * Follows one memory dump from its announced record count to the written image. Start computes how
 * many packets to expect, Store appends payloads until that count or the capacity is reached, and
 * the stage then moves from Receiving to AllReceived to Written, which NextEndTick turns into the
 * next action. The free functions supply the packet arithmetic and the French texts shown to the
 * user.
 */
#include "core/session/TransferAccounting.h"

#include <algorithm>

namespace kavorn {

namespace {
// Bytes of one full dump packet on the wire: 200 records and two 3-byte markers.
constexpr qint64 WirePacketBytes = RecordsPerDumpPacket * RecordBytes + 6;
}  // namespace

qint32 ExpectedDumpPackets(qint32 recordCount)
{
    // The + 1 stands for the closing packet, which exists even when it carries no records: 450
    // records give 3 packets, 400 also give 3, and 0 gives 1.
    return std::max(0, recordCount) / RecordsPerDumpPacket + 1;
}

Framing PlannedDumpFraming(qint32 recordCount, quint32 exchange)
{
    const qint32 records = std::max(0, recordCount);
    Framing framing = DumpFraming();
    framing.Plan.FullPackets = records / RecordsPerDumpPacket;
    framing.Plan.FullBytes = RecordsPerDumpPacket * RecordBytes;
    // The remainder in bytes: 450 records plan 2 full packets of 1200 bytes and a last one of at
    // least 300; 400 records plan a minimum of 0.
    framing.Plan.LastMinBytes = records % RecordsPerDumpPacket * RecordBytes;
    framing.Plan.Exchange = exchange;
    return framing;
}

qint32 TransferBarMaximum(qint32 recordCount)
{
    // This can be one less than the packets expected: 450 records give a maximum of 2 for 3
    // packets.
    return std::max(1, recordCount / RecordsPerDumpPacket);
}

qint64 NominalTransferMs(qint32 packets)
{
    // The product is 64-bit because it outgrows 32 bits on a large memory: 8389 packets × 1206
    // bytes × 1000 is about 10.1 billion, giving 219555 ms.
    return static_cast<qint64>(std::max(0, packets)) * WirePacketBytes * 1000 / LineBytesPerSecond;
}

EndTick NextEndTick(TransferStage stage)
{
    // The stage is read, not advanced: until MarkWritten is called, AllReceived keeps answering
    // WriteFile.
    switch (stage) {
    case TransferStage::AllReceived: return EndTick::WriteFile;
    case TransferStage::Written: return EndTick::Finish;
    case TransferStage::Receiving: break;
    }
    return EndTick::Nothing;
}

TransferAccounting::TransferAccounting(qint64 capacity) : m_capacity(capacity) {}

void TransferAccounting::Start(qint32 recordCount, qint64 nowMs)
{
    m_recordCount = recordCount;
    m_packetsExpected = ExpectedDumpPackets(recordCount);
    m_packetCount = 0;
    m_startMs = nowMs;
    m_lastPacketMs = nowMs;
    m_overflowed = false;
    m_completed = false;
    m_saved = false;
    m_surplusPackets = 0;
    m_surplusBytes = 0;
    m_stage = TransferStage::Receiving;
    m_image.clear();
    const qint64 likely = static_cast<qint64>(m_packetsExpected) * RecordsPerDumpPacket * RecordBytes;
    // The capacity caps the reservation, so an absurd record count cannot claim more memory than
    // the image may use.
    m_image.reserve(static_cast<qsizetype>(std::min(m_capacity, likely)));
}

StoreOutcome TransferAccounting::Store(const QByteArray& payload, qint64 nowMs)
{
    if (m_stage != TransferStage::Receiving) {
        // Covers packets before the first Start, after an overflow and after EndReceiving; a dump
        // that completed counts them as surplus instead.
        if (!m_completed)
            return StoreOutcome::Ignored;
        ++m_surplusPackets;
        m_surplusBytes += payload.size();
        return StoreOutcome::Surplus;
    }
    if (m_image.size() + payload.size() > m_capacity) {
        // Keep whole packets only, so the image stays aligned on records.
        m_overflowed = true;
        m_stage = TransferStage::AllReceived;
        return StoreOutcome::Overflow;
    }
    m_image.append(payload);
    ++m_packetCount;
    m_lastPacketMs = nowMs;
    // Equality is enough: the count rises by one from 0 and at least one packet is expected.
    if (m_packetCount == m_packetsExpected) {
        m_completed = true;
        m_stage = TransferStage::AllReceived;
        return StoreOutcome::Completed;
    }
    return StoreOutcome::Stored;
}

void TransferAccounting::EndReceiving()
{
    // The test keeps a late call from moving Written back to AllReceived, which would ask for the
    // file to be written again.
    if (m_stage == TransferStage::Receiving)
        m_stage = TransferStage::AllReceived;
}

void TransferAccounting::MarkWritten()
{
    m_stage = TransferStage::Written;
}

void TransferAccounting::Release()
{
    // ByteCount() reads 0 from here on, while the packet counts and flags keep their values until
    // the next Start.
    m_image = QByteArray();
}

bool TransferAccounting::Stalled(qint64 nowMs) const
{
    return m_stage == TransferStage::Receiving && nowMs - m_lastPacketMs >= TransferStallMs;
}

int TransferAccounting::Percent() const
{
    // Avoids dividing by zero before the first Start, when nothing is expected yet.
    if (m_packetsExpected <= 0)
        return 0;
    return static_cast<int>(std::min<qint64>(100, static_cast<qint64>(m_packetCount) * 100 / m_packetsExpected));
}

qint64 TransferAccounting::EstimatedMsLeft() const
{
    const qint32 left = std::max(0, m_packetsExpected - m_packetCount);
    if (m_packetCount == 0)
        return NominalTransferMs(left);
    // Measured up to the last packet, not to now, so the estimate stays put during a stall. With
    // 10 of 40 packets in 2000 ms, 2000 × 30 / 10 leaves 6000 ms.
    const qint64 elapsed = std::max<qint64>(0, m_lastPacketMs - m_startMs);
    return elapsed * left / m_packetCount;
}

QString GroupedNumber(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Working from the right keeps the remaining positions valid: 10066080 gets spaces at 5, then
    // 2, giving "10 066 080".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString TransferProgressText(int percent, qint64 msLeft)
{
    const qint64 seconds = (std::max<qint64>(0, msLeft) + 999) / 1000;  // never says 0 s too early
    QString left;
    if (seconds >= 60)
        left = QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    else
        left = QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 % – reste environ %2").arg(percent).arg(left);
}

QString TransferStallText(qint32 packets, qint32 expected)
{
    return QStringLiteral("Bloqué : %1/%2").arg(packets).arg(expected);
}

QString TransferStallDetails(qint64 bytes)
{
    return QStringLiteral("Transfert bloqué, %1 octets reçus : enregistrez-les ou redémarrez.")
        .arg(GroupedNumber(bytes));
}

QString EraseWarningText(std::optional<qint32> savedRecords, qint64 surplusBytes,
                         std::optional<qint32> reportedRecords)
{
    // The order of the tests matters: an empty memory or a matching saved count ends the function
    // before a surplus is considered.
    if (reportedRecords && *reportedRecords <= 0)
        return {};
    if (savedRecords && reportedRecords && *savedRecords == *reportedRecords)
        return {};
    QString why;
    if (surplusBytes > 0)
        why = QStringLiteral("Le dernier transfert a reçu %1 octets de plus que le photomètre n'en annonçait : "
                             "le fichier est peut-être incomplet.")
                  .arg(GroupedNumber(surplusBytes));
    else if (savedRecords && reportedRecords)
        why = QStringLiteral("Le dernier transfert enregistré contient %1 enregistrements, mais le photomètre en "
                             "annonce maintenant %2.")
                  .arg(GroupedNumber(*savedRecords), GroupedNumber(*reportedRecords));
    else if (reportedRecords)
        why = QStringLiteral("Les %1 enregistrements du photomètre n'ont pas été transférés dans un fichier depuis "
                             "la connexion.")
                  .arg(GroupedNumber(*reportedRecords));
    else
        why = QStringLiteral("La mémoire du photomètre n'a pas été transférée dans un fichier depuis la connexion.");
    return QStringLiteral("Attention : %1 Les mesures qui ne sont pas dans un fichier seront perdues.").arg(why);
}

}  // namespace kavorn
