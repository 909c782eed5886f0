#pragma once
// Notes taken while readings go to a live log (the live page's "Repère",
// `kavorn-cli stream --csv` with lines typed on its input): each at the time
// of a reading, in the notes file beside the log (NAME.notes.csv for
// NAME.csv, RecordingNotes.h). A log read back holds one sequence per
// opening, each after its "Date;Light" heading: a note goes to the sequence
// of the opening under way, the number of headings in the file so far.
//
// The notes file is read again before each note, so that notes written
// elsewhere meanwhile stay; a note whose write failed is kept and written
// with the next one.

#include "core/base/Result.h"
#include "core/files/NotesKeeper.h"

#include <QString>
#include <QtGlobal>

namespace kavorn {

class LiveNotes {
public:
    // A note at `stamp` (the reading's, hundredths since midnight) saying
    // `text`, for the log `logPath` whose heading is written already.
    Result<> add(const QString& logPath, qint32 stamp, const QString& text);
    // Writes again the notes whose write failed; success when there are none.
    Result<> saveAgain() { return m_keeper.saveAgain(); }
    bool unsaved() const { return m_keeper.unsaved(); }

    // The sequence the log's readings since its last opening form: its
    // "Date;Light" headings so far (at least 1). Reads only what the file
    // gained since the last call for the same log.
    int sequenceOf(const QString& logPath);

private:
    NotesKeeper m_keeper;
    QString m_countedLog;
    qint64 m_countedBytes = 0;  // up to the end of the last whole line counted
    int m_headings = 0;
};

}  // namespace kavorn
