#pragma once
// Stretches to leave out given by times of day (the command line, the notes'
// "Exclure" column), placed on the recorded time scale of one sequence. A
// sequence that runs past midnight holds each time of day after it twice on
// its axis (t and t + 86400): the time is put at the instant of the sequence
// that has it (TimeAxis.h places it).

#include "core/analysis/ExcludedSpan.h"
#include "core/files/RecordingNotes.h"
#include "core/files/TimeAxis.h"

#include <QtGlobal>

namespace kavorn {

struct SequenceStore;
struct SequenceInfo;

struct TimeOfDaySpan {
    qint32 from = 0;  // milliseconds since midnight
    qint32 to = 0;    // before `from`: the stretch runs past midnight
    ExclusionSource source = ExclusionSource::Option;
};

ExcludedSpan placeOnSequence(const TimeOfDaySpan& span, const AxisSpan& sequence);

// The stretches of `sequence` its notes ask to leave out of the analysis,
// in seconds on the sequence's axis, source Notes. An instant marked
// "Exclure" leaves out the reading at that instant only.
ExcludedSpans excludedSpansOf(const RecordingNotes& notes, int sequence, const AxisSpan& span);
// The same for a sequence of the store (nothing when it has no reading of the day).
ExcludedSpans excludedSpansOf(const RecordingNotes& notes, const SequenceStore& store, const SequenceInfo& sequence);

}  // namespace kavorn
