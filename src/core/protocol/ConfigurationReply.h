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

// What is odd about the record count a reply carries.
enum class RecordCountProblem {
    None,
    Unreadable,     // the seven characters are not a number: taken as a full memory
    AboveCapacity,  // more records than the memory can hold: shown as received
};

struct ConfigurationReply {
    qint32 instrumentNumber = 0;
    // RecordCapacity when the seven characters are not a number.
    qint32 memoryRecordCount = 0;
    // The seven characters as received.
    QString recordCountField;
    RecordCountProblem recordCountProblem = RecordCountProblem::None;
    QString day;
    QString startText;
    // As the track bar reads it: the three pairs of digits, unbounded
    // ("99:99:99" gives 362439); 0 when a pair is not two digits.
    qint32 startSeconds = 0;
    QString durationField;
    // The same reading of the duration.
    qint32 durationSeconds = 0;
    // Each field of the window is a real day, a time of day ("hh:mm:ss"
    // below 24:00:00) or a duration ("hh:mm:ss"), minutes and seconds below
    // 60. A field that is not is shown as received and marked.
    bool dayUnderstood = true;
    bool startUnderstood = true;
    bool durationUnderstood = true;

    bool windowUnderstood() const { return dayUnderstood && startUnderstood && durationUnderstood; }
};

// Decodes the whole reply before anything is shown, so that a short reply
// or one whose instrument number is not a number is refused as one piece,
// with a French sentence saying why. A record count that is not a number is
// not an error: it counts as a full memory, and the reply says so. Window
// fields that are not a day or a time are kept as received and marked.
Result<ConfigurationReply> decodeConfigurationReply(const QByteArray& packet);

// Recording time left in a memory holding `recordCount` records, in whole
// seconds (100 records a second, truncated). Never negative: a count above
// the capacity leaves no time.
qint32 remainingRecordingSecondsFor(qint32 recordCount);

// What is wrong with the record count, in French, naming the field as
// received; empty when the count is a number the memory can hold.
QString recordCountProblemText(const ConfigurationReply& reply);
// The window's fields the reply carries that are not understood, in French
// ("le jour « 1a/03/2015 », l'heure de début « 25:61:00 »"); empty when all are.
QString windowNotUnderstoodText(const ConfigurationReply& reply);

// The seconds of a time written "hh:mm:ss" (two digits each, ":" between
// them), minutes and seconds below 60; nothing otherwise. Hours are not bounded.
std::optional<qint32> clockTextSeconds(const QString& text);
// A day written "dd/mm/yyyy" that the calendar has.
bool isCalendarDay(const QString& text);

// "Il reste 04h 39mn 36s d'enregistrement".
QString remainingRecordingText(qint32 remainingSeconds);

}  // namespace kavorn
