/*
 * Places stretches given by times of day on one sequence's axis; the store overload derives that
 * axis from the stamps, then hands over to the note filter.
 */
#include "core/analysis/ExcludedTimes.h"

#include "core/files/SequenceStore.h"

namespace kavorn {

ExcludedSpan placeOnSequence(const TimeOfDaySpan& span, const AxisSpan& sequence)
{
    const AxisInterval placed = placeInterval(span.from, span.to, sequence);
    return {placed.start, placed.end, span.source};
}

ExcludedSpans excludedSpansOf(const RecordingNotes& notes, int sequence, const AxisSpan& span)
{
    ExcludedSpans spans;
    for (const RecordingNote& note : notes) {
        if (note.sequence != sequence || !note.exclude)
            continue;
        const PlacedNote placed = placeNote(note, span);
        // Spans keep the notes' order and are not merged, so they may overlap or repeat.
        spans.push_back({placed.start, placed.end, ExclusionSource::Notes});
    }
    return spans;
}

ExcludedSpans excludedSpansOf(const RecordingNotes& notes, const SequenceStore& store, const SequenceInfo& sequence)
{
    const std::optional<AxisSpan> span = axisSpanOf(store.stampsOf(sequence));
    // The dereference below needs a value.
    if (!span)
        return {};
    return excludedSpansOf(notes, sequence.number, *span);
}

}  // namespace kavorn
