/*
 * Computes the figures and builds the French sentences shown around a memory transfer. The
 * functions keep no state and depend on their arguments alone. nominalTransferMs() gives
 * MemoryDump the floor of its time estimate, and groupedNumber() formats the larger counts both
 * here and there.
 */
#include "core/dump/TransferTexts.h"

#include "core/dump/DumpParser.h"

#include <algorithm>

namespace kavorn {

namespace {
// Bytes of one full dump packet on the wire: 200 records between their markers.
constexpr qint64 WirePacketBytes = FullDumpPacketBytes + 2 * DumpMarkerBytes;
}  // namespace

qint32 transferBarMaximum(qint32 recordCount)
{
    return std::max(1, recordCount / RecordsPerDumpPacket);
}

qint64 nominalTransferMs(qint32 packets)
{
    // Multiplying before dividing keeps the fraction of a second that each packet takes; a
    // negative count gives 0.
    return static_cast<qint64>(std::max(0, packets)) * WirePacketBytes * 1000 / LineBytesPerSecond;
}

QString groupedNumber(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Working from the right keeps the remaining positions valid: "1234567" gets a space at 4,
    // then at 1, giving "1 234 567". The sign is added afterwards so that it is never counted as a
    // digit.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString transferProgressText(int percent, qint64 msLeft)
{
    // Rounds up: 1 ms gives 1 s, and only 0 gives 0 s.
    const qint64 seconds = (std::max<qint64>(0, msLeft) + 999) / 1000;  // never says 0 s too early
    QString left;
    if (seconds >= 60)
        left = QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    else
        left = QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 % – reste environ %2").arg(percent).arg(left);
}

QString transferStallText(qint32 packets, qint32 expected)
{
    return QStringLiteral("Bloqué : %1/%2").arg(packets).arg(expected);
}

QString transferStallDetails(qint64 bytes)
{
    return QStringLiteral("Transfert bloqué, %1 octets reçus : enregistrez-les ou redémarrez.")
        .arg(groupedNumber(bytes));
}

QString strayBytesKeptText(qint64 bytes, const QString& path)
{
    return QStringLiteral("%1 octets reçus hors paquets sont conservés dans « %2 ».").arg(groupedNumber(bytes), path);
}

QString eraseWarningText(std::optional<qint32> savedRecords, const QString& lastDumpProblem,
                         std::optional<qint32> reportedRecords)
{
    if (reportedRecords && *reportedRecords <= 0)
        return {};
    // Equal counts settle the matter before lastDumpProblem is looked at. Without a reported count
    // neither return applies, so the warning is given even if a dump was saved.
    if (savedRecords && reportedRecords && *savedRecords == *reportedRecords)
        return {};
    QString why;
    if (!lastDumpProblem.isEmpty())
        why = QStringLiteral("Le dernier transfert ne correspond pas à ce que le photomètre annonçait (%1).")
                  .arg(lastDumpProblem);
    else if (savedRecords && reportedRecords)
        why = QStringLiteral(
                  "Le dernier transfert enregistré contient %1 enregistrements, mais le photomètre en "
                  "annonce maintenant %2.")
                  .arg(groupedNumber(*savedRecords), groupedNumber(*reportedRecords));
    else if (reportedRecords)
        why = QStringLiteral(
                  "Les %1 enregistrements du photomètre n'ont pas été transférés dans un fichier depuis "
                  "la connexion.")
                  .arg(groupedNumber(*reportedRecords));
    else
        why = QStringLiteral("La mémoire du photomètre n'a pas été transférée dans un fichier depuis la connexion.");
    return QStringLiteral("Attention : %1 Les mesures qui ne sont pas dans un fichier seront perdues.").arg(why);
}

}  // namespace kavorn
