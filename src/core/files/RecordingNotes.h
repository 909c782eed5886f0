#pragma once
// What observers wrote down about a recording ("nuage", "C2 vu", "bougé le
// capteur"): a note at an instant or over an interval of one sequence, which
// may ask to leave its stretch out of the analysis. Its file is NotesFile.h.

#include "core/files/TimeAxis.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace kavorn {

// Times of a note: hundredths of a second since midnight, as the stamps.
struct RecordingNote {
    int sequence = 1;
    qint32 start = 0;
    std::optional<qint32> end;  // none for an instant
    bool exclude = false;       // leave [start, end] out of the analysis
    QString text;               // line ends inside as "\n"

    bool isInterval() const { return end.has_value(); }
    friend bool operator==(const RecordingNote&, const RecordingNote&) = default;
};

using RecordingNotes = std::vector<RecordingNote>;

// "HH:MM:SS", or "HH:MM:SS.ss" when the hundredths are not zero.
QString noteTimeText(qint32 hundredths);
// The hundredths since midnight of a time of day (timeOfDayFromText) that
// falls on a hundredth; nothing for any other text.
std::optional<qint32> noteTimeFromText(QStringView text);

// A note placed on a sequence's axis: the end follows the start (an interval
// from 23:59 to 00:01 lasts two minutes); end == start for an instant.
using PlacedNote = AxisInterval;
PlacedNote placeNote(const RecordingNote& note, const AxisSpan& span);

}  // namespace kavorn
