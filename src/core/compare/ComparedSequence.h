#pragma once
// One sequence of a converted file, held for comparison with others: its
// header lines and its measures in two compact arrays (times in hundredths of
// a second, raw light values), with the light's range per block of measures
// so that a chart of millions of points is drawn from a few thousand figures.
//
// Times count from the midnight that opens the sequence's day: a sequence
// recorded across midnight goes on past 24:00. Measures whose stamp names no
// time of the day (an erased slot) are left out, and the rest are in time
// order.

#include "core/curves/LightEnvelope.h"
#include "core/files/RecordingNotes.h"
#include "core/files/SequenceStore.h"

#include <QString>
#include <QtGlobal>

#include <span>
#include <vector>

namespace kavorn {

// Lowest and highest light of a block of measures.
using LightRange = LightSpan<qint32>;

struct ComparedSequence {
    QString file;  // the converted file, as given
    int number = 0;
    bool hasHeader = false;
    QString timeLine;
    QString dateLine;
    QString latitudeLine;
    QString longitudeLine;

    std::vector<qint32> times;       // hundredths of a second since the sequence's midnight
    std::vector<qint32> lights;      // raw light values
    std::vector<LightRange> blocks;  // one per BlockSize measures, the last one possibly shorter
    qsizetype leftOut = 0;           // measures whose stamp names no time of the day
    RecordingNotes notes;            // its own notes, from its file's notes file

    static constexpr qsizetype BlockSize = envelope::BlockPoints;

    qsizetype size() const { return static_cast<qsizetype>(times.size()); }
    bool isEmpty() const { return times.empty(); }
    double secondsAt(qsizetype k) const { return times[size_t(k)] / 100.0; }
    // Index of the first measure at or after `seconds` (size() when none).
    qsizetype firstAtOrAfter(double seconds) const;
    // Lowest and highest light of measures [from, to), from the blocks where
    // they cover the range whole. `to` > `from`.
    LightRange rangeOf(qsizetype from, qsizetype to) const;
    // Bytes held for the measures, for the memory figures.
    qsizetype bytesHeld() const;
};

// "vol1 séq. 2, 12/08/26, 42°03.60000 003°31.2000": the file's base name,
// the sequence's number, its date and its place, as the legend names it.
QString legendName(const ComparedSequence& sequence);

// Takes sequence `info` out of `store`. With `whole` (the store holds that
// sequence alone, from its first measure to its last) the store's own arrays
// are taken over without a copy and the store is left empty; otherwise the
// sequence's measures are copied. May throw std::bad_alloc.
ComparedSequence takeSequence(SequenceStore& store, const SequenceInfo& info, const QString& file, bool whole);

// Recomputes the blocks' ranges from the lights (after the lights changed).
void computeBlocks(ComparedSequence& sequence);

}  // namespace kavorn
