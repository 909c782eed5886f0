#pragma once
// The hemispheres of a sequence's position told by its light curve. The
// instrument writes its latitude and longitude without them; a user who
// does not give them would otherwise get the eclipse seen from a place
// where it may not even happen. Each of the four pairs under which the
// eclipse happens during the sequence is fitted on one-second means, and the
// pair whose residuals are clearly the smallest is analysed in full. When
// two fit about as well the analysis fails with a sentence asking for them.

#include "core/analysis/EclipseAnalysis.h"

#include <QString>

#include <optional>

namespace kavorn {

// "NE", "NW", "SE" or "SW".
QString hemispheresText(Hemispheres hemispheres);

// The analysis under the hemispheres the curve tells (hemispheresSource
// Deduced), or the reason why they cannot be told.
EclipseAnalysis analyseMeasuresFindingHemispheres(const QString& dateLine, const QString& latitudeLine,
                                                  const QString& longitudeLine, std::span<const qint32> stamps,
                                                  std::span<const qint32> lights, const AnalysisOptions& options = {});

// Under `given` when there are some, else under those the curve tells.
EclipseAnalysis analyseMeasuresUnder(std::optional<Hemispheres> given, const QString& dateLine,
                                     const QString& latitudeLine, const QString& longitudeLine,
                                     std::span<const qint32> stamps, std::span<const qint32> lights,
                                     const AnalysisOptions& options = {});

EclipseAnalysis analyseSequenceUnder(std::optional<Hemispheres> given, const SequenceStore& store,
                                     const SequenceInfo& sequence, const AnalysisOptions& options = {});

}  // namespace kavorn
