#pragma once
// Reads the sequences asked for in a comparison from their converted files:
// each file once, however many of its sequences are asked for. A file that
// cannot be read, or lacks a sequence asked for, is named in a French
// message and left out; the others are kept.

#include "core/base/Result.h"
#include "core/compare/ComparedSequence.h"
#include "core/compare/Comparison.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace kavorn {

// A file or a sequence left out, and the entries it concerns (indices in
// the entries given to loadComparison): all the entries of a file that could
// not be read, or the one entry whose sequence is missing.
struct LeftOut {
    QString reason;  // French, naming the file
    std::vector<size_t> entries;
};

struct LoadedComparison {
    // One per sequence read, in the order of the entries (an entry for all
    // of a file's sequences gives them in file order); shared so that the
    // chart and a later comparison hold them without a copy.
    std::vector<std::shared_ptr<const ComparedSequence>> sequences;
    std::vector<CompareEntry> entries;  // the entry of each, with its sequence's number
    std::vector<LeftOut> leftOut;       // one per file or sequence left out, in the order of the files
    bool cancelled = false;             // the reading was stopped: nothing is kept
    // Notes files that could not be read (French, naming the file and the
    // line): their files' sequences come without notes.
    QStringList notesProblems;

    // The reasons of what was left out, in order.
    QStringList problems() const;
};

// Told the bytes read so far out of the total of all files; returns false to
// stop the reading.
using LoadProgress = std::function<bool(qint64 done, qint64 total)>;

LoadedComparison loadComparison(const std::vector<CompareEntry>& entries, const LoadProgress& progress = {});

}  // namespace kavorn
