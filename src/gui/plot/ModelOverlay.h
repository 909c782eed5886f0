#pragma once
// "kavorn --plot --model": the eclipse analysis of a sequence drawn over its
// chart, as the viewer's "Analyse" button draws it.

#include "core/eclipse/SequenceContacts.h"
#include "core/files/SequenceStore.h"

namespace kavorn {

class AnalysisOverlay;

// Analyses the sequence and draws the result; a sequence with nothing to
// fit gets its sentence on the chart, and on standard error.
void drawModel(AnalysisOverlay& overlay, const SequenceStore& store, const SequenceInfo& sequence, Hemispheres sides);

}  // namespace kavorn
