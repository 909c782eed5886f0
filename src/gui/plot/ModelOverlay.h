#pragma once
// "kavorn --plot --model": the eclipse analysis of a sequence drawn over its
// chart, as the viewer's "Analyse" button draws it.

#include "core/analysis/ExcludedSpan.h"
#include "core/eclipse/SequenceContacts.h"
#include "core/files/SequenceStore.h"

#include <optional>

namespace kavorn {

class AnalysisOverlay;

// Analyses the sequence under `sides`, or under the hemispheres its curve
// tells when none are given, and draws the result; a sequence with nothing
// to fit gets its sentence on the chart, and on standard error. The
// hemispheres analysed under, when they are known. `excluded`: the
// stretches the notes leave out.
std::optional<Hemispheres> drawModel(AnalysisOverlay& overlay, const SequenceStore& store, const SequenceInfo& sequence,
                                     std::optional<Hemispheres> sides, const ExcludedSpans& excluded = {});

}  // namespace kavorn
