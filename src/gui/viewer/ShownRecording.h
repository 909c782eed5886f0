#pragma once
// What the viewer shows: the measures of one converted file, the sequence
// of it on the chart, the notes kept beside the file and the analysis of the
// shown sequence. Each has one owner, here; the viewer's parts (the caption
// above the chart, the tools, the notes panel, the analysis, the overlays)
// read it here when its signals say it changed, and keep no pointer into
// the measures, which the next file replaces.

#include "core/analysis/EclipseAnalysis.h"
#include "core/files/NotesKeeper.h"
#include "core/files/RecordingNotes.h"
#include "core/files/SequenceStore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kavorn {

class ShownRecording : public QObject {
    Q_OBJECT
public:
    explicit ShownRecording(QObject* parent = nullptr);
    ~ShownRecording() override;

    // The converted file shown; empty before the first.
    const QString& path() const { return m_path; }
    const SequenceStore& store() const { return m_store; }

    // Lets go of the file: first nothing is shown (shownChanged), then its
    // measures go (recordingChanged). The notes are let go with them,
    // written or not: settle them first.
    void close();
    // Takes the measures read from the file at `path` and reads the notes
    // beside it; nothing is shown yet. A notes file that cannot be read
    // leaves the recording without notes: the reason is returned.
    Result<> open(const QString& path, SequenceStore store);

    // Shows the listed sequence `number`, or none (-1). A number that names
    // no listed sequence changes nothing: false.
    bool show(int number);
    // The sequence shown (nullptr: none); good until the next signal.
    const SequenceInfo* shown() const;
    // Its number, -1 when none is shown.
    int shownNumber() const { return m_shown; }
    // Where its readings lie on the chart's time axis.
    std::optional<AxisSpan> shownSpan() const { return m_span; }

    // The notes of the file. Each change is written at once; the result is
    // that of the write (the change is kept all the same: NotesKeeper.h).
    const NotesKeeper& notes() const { return m_notes; }
    Result<> addNote(RecordingNote note);
    Result<> replaceNote(std::size_t index, RecordingNote note);
    Result<> removeNote(std::size_t index);
    Result<> saveNotesAgain();
    // Takes the notes back as the file holds them, dropping those unwritten.
    void reloadNotes();
    // The notes of one sequence, in the file's order.
    RecordingNotes notesOf(int sequence) const;
    // The stretches of the shown sequence its notes leave out of the analysis.
    ExcludedSpans excludedByNotes() const;

    // The analysis of the shown sequence, once drawn (nullptr: none).
    const EclipseAnalysis* analysis() const { return m_analysis.get(); }
    void setAnalysis(std::shared_ptr<const EclipseAnalysis> analysis);
    // The clock offset the analysis of the shown sequence found (seconds,
    // positive when its curve comes late), once it is drawn.
    std::optional<double> shownClockOffset() const;

signals:
    // Another file's measures, or none.
    void recordingChanged();
    // Another sequence is shown, or none.
    void shownChanged();
    // The notes changed (read again, added, edited, deleted, excluded).
    void notesChanged();
    // An analysis of the shown sequence is there, or gone.
    void analysisChanged();

private:
    Result<> changedNotes(Result<> written);

    QString m_path;
    SequenceStore m_store;
    int m_shown = -1;
    std::optional<AxisSpan> m_span;
    NotesKeeper m_notes;
    std::shared_ptr<const EclipseAnalysis> m_analysis;
};

}  // namespace kavorn
