#pragma once
// Numbers and French texts of a memory transfer: the packets a record count
// announces, the time the line needs, the progress, stall and erase texts.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kavorn {

// 460800 baud, 10 bits on the wire per byte.
inline constexpr qint64 LineBytesPerSecond = 46080;

// Maximum of the progress bar: count div 200, at least 1 so the bar can fill.
qint32 transferBarMaximum(qint32 recordCount);
// Time the line itself needs for `packets` full dump packets with their markers.
qint64 nominalTransferMs(qint32 packets);

// "42 % – reste environ 2 min 05 s"
QString transferProgressText(int percent, qint64 msLeft);
// "Bloqué : 12/8389" (packets received / expected), short enough for the status label
QString transferStallText(qint32 packets, qint32 expected);
// Details shown beside the bar while stalled.
QString transferStallDetails(qint64 bytes);
// "45 octets reçus hors paquets sont conservés dans « nuit.hors-paquets.bin »."
// (`path` as the caller shows it).
QString strayBytesKeptText(qint64 bytes, const QString& path);
// Why erasing the instrument's memory would lose measurements, or an empty
// text when it would not. `savedRecords`: the record count held by a
// complete dump of this connection that reached a file; `lastDumpProblem`:
// how the last dump of this connection differed from its announcement;
// `reportedRecords`: the count the instrument reports now (unknown when no
// status was read since the connection). An empty memory loses nothing.
QString eraseWarningText(std::optional<qint32> savedRecords, const QString& lastDumpProblem,
                         std::optional<qint32> reportedRecords);
// Byte counts with a space between thousands: "10 066 080".
QString groupedNumber(qint64 value);

}  // namespace kavorn
