#pragma once
// The sequences of the comparison list read so far, by file and number, and
// why those that could not be read were left out. A sequence known either
// way is not read again; what the list no longer holds is let go.

#include "core/compare/CompareLoader.h"
#include "core/compare/Comparison.h"

#include <QMap>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace kavorn {

class ReadSequences {
public:
    // Lets go of what `listed` no longer holds; returns the entries still to
    // be read, each file and sequence once, without their shifts.
    std::vector<CompareEntry> keepOnly(const std::vector<CompareEntry>& listed);

    // Takes in the reading of `asked`: the sequences read, and the others as
    // left out, with the reason the reading gave, if any.
    void take(const LoadedComparison& loaded, const std::vector<CompareEntry>& asked);

    // Read, or left out.
    bool known(const CompareEntry& entry) const;
    // Nothing when not read.
    std::shared_ptr<const ComparedSequence> sequence(const CompareEntry& entry) const;
    // Why the entry was left out; empty when read, not tried yet, or no
    // reason was given.
    QString problem(const CompareEntry& entry) const;

private:
    using Key = QPair<QString, int>;  // absolute path, sequence number
    static Key keyOf(const CompareEntry& entry);

    QMap<Key, std::shared_ptr<const ComparedSequence>> m_read;
    QMap<Key, QString> m_leftOut;
};

}  // namespace kavorn
