#pragma once
// How compared sequences are laid on one chart: where each goes on the time
// axis (its clock shift, then the alignment chosen for the chart) and what
// its light values are divided by (the normalisation chosen).
//
// A curve's point k is drawn at x = times[k] / 100 + offsetSeconds and
// y = lights[k] / divisor.

#include "core/base/Result.h"
#include "core/compare/ComparedSequence.h"
#include "core/eclipse/SequenceContacts.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kavorn {

enum class Alignment {
    TimeOfDay,     // UT time of day: sequences of different days share the clock axis
    Eclipse,       // seconds from greatest eclipse at each sequence's own place
    LightMinimum,  // seconds from each sequence's own light minimum
};

enum class Normalisation {
    None,   // raw values
    Start,  // divided by the median of the first minutes each sequence holds
    Whole,  // divided by the median of all it holds
};

// One sequence asked for: which file, which sequence, and by how much its
// instrument's clock was off (seconds added to its times before aligning).
struct CompareEntry {
    QString file;
    int sequence = 1;  // or FirstSequence, AllSequences
    double shiftSeconds = 0;

    // The sequence the viewer shows first (1, or the first in the file), or
    // every sequence of the file: the loaded entries then name them.
    static constexpr int FirstSequence = -1;
    static constexpr int AllSequences = -2;

    bool operator==(const CompareEntry&) const = default;
};

struct CompareSettings {
    Alignment alignment = Alignment::TimeOfDay;
    Normalisation normalisation = Normalisation::None;
    // Length of the reference span of Normalisation::Start, from each
    // sequence's first measure.
    double referenceSeconds = DefaultReferenceSeconds;
    // The sequences' positions carry no hemisphere (for the eclipse).
    Hemispheres hemispheres;

    static constexpr double DefaultReferenceSeconds = 300;
};

struct CurvePlacement {
    double offsetSeconds = 0;
    double divisor = 1;

    double x(const ComparedSequence& s, qsizetype k) const { return s.secondsAt(k) + offsetSeconds; }
    double y(qint32 light) const { return light / divisor; }
};

// Where the curve goes and how it is scaled; the failure names it when it
// cannot be aligned or normalised as asked (it is then left out of the chart).
Result<CurvePlacement> placeCurve(const ComparedSequence& sequence, double shiftSeconds,
                                  const CompareSettings& settings);

// A sequence on the comparison's chart: where it goes, or why it is left out.
struct PlacedCurve {
    std::shared_ptr<const ComparedSequence> sequence;
    Result<CurvePlacement> placement;  // a curve that failed to be placed is not drawn
    QString name;                      // its legend
};

// A sequence to place, with the shift of its clock the user gave.
struct CurveToPlace {
    std::shared_ptr<const ComparedSequence> sequence;
    double shiftSeconds = 0;
};

// The curves of a comparison in the order given, each placed under `settings`.
std::vector<PlacedCurve> placeCurves(const std::vector<CurveToPlace>& curves, const CompareSettings& settings);

// Median of lights [from, to) (the mean of the two middle values for an even
// count); nothing when the range is empty.
std::optional<double> medianLight(const ComparedSequence& sequence, qsizetype from, qsizetype to);

// Time (seconds, on the sequence's own axis) of its light minimum: the
// middle of the MinimumWindowSeconds over which the mean light is lowest, so
// that a single low reading does not pass for the minimum. Nothing for an
// empty sequence.
inline constexpr double MinimumWindowSeconds = 10;
std::optional<double> lightMinimumSeconds(const ComparedSequence& sequence);

// The title of the time axis and of the time column of the export.
QString timeAxisTitle(Alignment alignment);

}  // namespace kavorn
