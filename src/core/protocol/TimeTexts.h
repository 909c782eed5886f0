#pragma once
// Time texts of the instrument's configuration: durations and times of day
// written as "hh:mm:ss" (or "hhh mmmn sss" with units), and the reverse.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kavorn {

// Writes `seconds` as hours, minutes and seconds, each part at least two
// digits. Clock form "HH:MM:SS" (102599 gives "28:29:59"); with units
// "HHh MMmn SSs" (16776 gives "04h 39mn 36s"). Hours are not bounded by 23
// and take three digits from 100 hours on. A negative value is written with a
// leading "-" before the form of its magnitude.
QString durationText(qint32 seconds, bool withUnits);

// Reads "hh:mm:ss": characters 1-2, 4-5 and 7-8 are two decimal digits each
// and give hours * 3600 + minutes * 60 + seconds. The separators are not
// examined and the parts are not limited to their clock ranges
// ("99:99:99" gives 362439). No value when the text is shorter than eight
// characters or a part is not two digits.
std::optional<qint32> timeTextToSeconds(const QString& text);

// The number written by the two ASCII digits at `at` of a clock text
// ("09" gives 9); nothing when either is not a digit or the text ends.
std::optional<int> twoDigitsAt(QStringView text, qsizetype at);

}  // namespace kavorn
