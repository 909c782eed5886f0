#pragma once
// Reads the sequences asked for in a comparison from their converted files:
// each file once, however many of its sequences are asked for. A file that
// cannot be read, or lacks a sequence asked for, is named in a French
// message and left out; the others are kept.

#include "core/compare/ComparedSequence.h"
#include "core/compare/Comparison.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace kavorn {

struct LoadedComparison {
    // One per sequence read, in the order of the entries (an entry for all
    // of a file's sequences gives them in file order); shared so that the
    // chart and a later comparison hold them without a copy.
    std::vector<std::shared_ptr<const ComparedSequence>> sequences;
    std::vector<CompareEntry> entries;  // the entry of each, with its sequence's number
    QStringList problems;               // French, one per file or sequence left out
    bool cancelled = false;             // the reading was stopped: nothing is kept
};

// Told the bytes read so far out of the total of all files; returns false to
// stop the reading.
using LoadProgress = std::function<bool(qint64 done, qint64 total)>;

LoadedComparison loadComparison(const std::vector<CompareEntry>& entries, const LoadProgress& progress = {});

}  // namespace kavorn
