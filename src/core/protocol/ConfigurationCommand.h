#pragma once
// The configuration write: "$C" + number + "MEM=" + memory field + "FD=" + day
// + "@" + start + "DR=" + duration + CR LF, for instance
// "$C007MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n" (51 characters).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QtGlobal>

namespace kavorn {

// The instrument's protocol wants a fixed seven-digit memory field in every
// write; by default its capacity in records.
inline constexpr char DefaultMemoryField[] = "1677680";

// Longest command the instrument's buffer takes; anything beyond is cut.
inline constexpr int ConfigurationCommandMaxLength = 132;

// The measurement window's ranges, in seconds: a start from 00:00:00 to
// 23:59:59 UT, a duration of at most 04:30:00.
inline constexpr qint32 LatestStartSeconds = 86399;
inline constexpr qint32 LongestDurationSeconds = 16200;

struct MeasurementWindowTexts {
    QString day;       // "dd/MM/yyyy"
    QString start;     // "hh:mm:ss", UT
    QString duration;  // "hh:mm:ss"
};

// Assembles the command from the texts as they are, cut at 132 characters.
QByteArray configurationCommand(qint32 instrumentNumber, const QString& memoryField,
                                const MeasurementWindowTexts& window);

// Checks that every text has the form the instrument reads, so that the
// command stays one command: day "dd/MM/yyyy" (separators "/", "-" or "."),
// start "hh:mm:ss" below 24:00:00, duration "hh:mm:ss", memory field seven
// digits. Returns an empty text when all is well, or a French sentence.
QString checkConfigurationTexts(const QString& memoryField, const MeasurementWindowTexts& window);

// The day as the instrument reads it, "dd/MM/yyyy", whatever the computer's language.
QString instrumentDayText(const QDate& date);

// The days the instrument can hold: it writes the year of each sequence's
// header on two digits, read as 2000 to 2099.
QDate earliestInstrumentDay();
QDate latestInstrumentDay();
bool instrumentHoldsDay(const QDate& date);
// "du 01/01/2000 au 31/12/2099"
QString instrumentDayRangeText();

}  // namespace kavorn
