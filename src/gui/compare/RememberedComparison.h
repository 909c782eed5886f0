#pragma once
// What the comparison window remembers between runs, in the user's
// settings: its list of sequences and its choices of alignment,
// normalisation and reference.

#include "core/compare/Comparison.h"

#include <QString>

#include <optional>
#include <vector>

namespace kavorn {

struct RememberedComparison {
    static const QString EntriesKey;
    static const QString AlignmentKey;
    static const QString NormalisationKey;
    static const QString ReferenceKey;

    std::vector<CompareEntry> entries;
    // As the window's choices hold them; nothing when never remembered.
    std::optional<int> alignment;
    std::optional<int> normalisation;
    std::optional<int> referenceMinutes;

    // Entries without a file are passed over.
    static RememberedComparison read();
    void write() const;
};

}  // namespace kavorn
