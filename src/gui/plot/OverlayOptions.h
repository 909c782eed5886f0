#pragma once
// The command line of "kavorn --plot A.csv B.csv ... --overlay": sequences of
// several converted files on one chart, aligned and normalised.

#include "core/compare/Comparison.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kavorn {

struct PlotRequest;

struct OverlayOptions {
    QStringList files;  // in the order given
    // Each file's sequence N (--sequence N), all its sequences (--sequence
    // all), or the one the viewer shows first.
    int sequence = CompareEntry::FirstSequence;
    CompareSettings settings;
    bool hemispheresGiven = false;  // otherwise those the viewer remembers

    struct Shift {
        QString file;  // as given: a path, a file name or a base name
        int sequence = 1;
        double seconds = 0;
    };
    std::vector<Shift> shifts;

    // The entries to load: one per file, with the shift of the file's
    // sequence when the sequence is named.
    std::vector<CompareEntry> entries() const;
    // The shift given for a loaded sequence, 0 when none.
    double shiftOf(const QString& file, int sequence) const;
};

// Parses a command line that holds "--overlay" (the program's name first).
PlotRequest parseOverlayArguments(const QStringList& arguments);

}  // namespace kavorn
