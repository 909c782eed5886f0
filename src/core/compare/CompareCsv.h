#pragma once
// The compared curves as one CSV file, as they are drawn: a time column (the
// UT time of day "hh:mm:ss.zzz", or signed seconds from the alignment's
// instant) and one column per curve headed by its legend name, ";" between
// fields, CR LF line ends. A row per instant at which some curve has a
// measure (instants are taken to the millisecond); a curve without a measure
// at that instant leaves its field empty. Raw values are written as integers,
// normalised ones with 9 significant digits.

#include "core/base/Result.h"
#include "core/compare/Comparison.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class QIODevice;

namespace kavorn {

struct ExportedCurve {
    const ComparedSequence* sequence = nullptr;
    CurvePlacement placement;
    QString name;
};

// Returns the number of rows of measures written.
Result<qint64> writeComparisonCsv(QIODevice& out, const std::vector<ExportedCurve>& curves, Alignment alignment,
                                  Normalisation normalisation);

}  // namespace kavorn
