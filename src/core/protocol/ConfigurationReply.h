#pragma once
// The instrument's answer to "$C?\r\n": one text packet (between "#" and "%")
// that carries, at fixed positions counted from 1,
//   1-3   instrument number
//   8-14  number of records held in the memory
//   18-27 day of the measurements, shown as received
//   29-36 start of the measurements, UT, "hh:mm:ss"
//   40-47 duration of the measurements, "hh:mm:ss"
// The other positions carry the labels of the write command and are not read.

#include "core/base/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kavorn {

// Characters a reply needs for its last field to be complete.
inline constexpr int ConfigurationReplyLength = 47;

struct ConfigurationReply {
    qint32 instrumentNumber = 0;
    // RecordCapacity when the seven characters are not a number.
    qint32 memoryRecordCount = 0;
    QString day;
    QString startText;
    qint32 startSeconds = 0;
    QString durationField;
    qint32 durationSeconds = 0;
};

// Decodes the whole reply before anything is shown, so that a short or
// garbled reply is refused as one piece, with a French sentence saying why. A record count that is not a number
// is not an error: it counts as a full memory.
Result<ConfigurationReply> decodeConfigurationReply(const QByteArray& packet);

// Recording time left in a memory holding `recordCount` records, in whole
// seconds (100 records a second, truncated). Never negative: a count above
// the capacity leaves no time.
qint32 remainingRecordingSecondsFor(qint32 recordCount);

// "Il reste 04h 39mn 36s d'enregistrement".
QString remainingRecordingText(qint32 remainingSeconds);

}  // namespace kavorn
