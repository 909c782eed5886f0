/*
 * Keeps the state of the open file in one place and signals its changes. Opening goes through
 * close, and close through show(-1), so listeners drop the old sequence while its measures still
 * exist. Fields are set before the signal that announces them, so a slot reads the new state.
 */
#include "gui/viewer/ShownRecording.h"

#include "core/analysis/ExcludedTimes.h"

#include <algorithm>
#include <iterator>

namespace kavorn {

ShownRecording::ShownRecording(QObject* parent) : QObject(parent)
{
}

ShownRecording::~ShownRecording() = default;

void ShownRecording::close()
{
    // Whoever reads the shown sequence lets go of it before its measures go.
    show(-1);
    m_store = SequenceStore();
    m_path.clear();
    m_notes.close();
    emit recordingChanged();
    emit notesChanged();
}

Result<> ShownRecording::open(const QString& path, SequenceStore store)
{
    // Listeners therefore get recordingChanged twice, first with an empty store, then with the new
    // one.
    close();
    m_path = path;
    m_store = std::move(store);
    // A failure here does not stop the opening: the measures stay and both signals still go out.
    Result<> notes = m_notes.openBeside(path);
    emit recordingChanged();
    emit notesChanged();
    return notes;
}

bool ShownRecording::show(int number)
{
    const SequenceInfo* sequence = number < 0 ? nullptr : m_store.find(number);
    // Checked before anything is touched, so a refused number leaves the shown sequence and its
    // analysis in place.
    if (number >= 0 && sequence == nullptr)
        return false;
    // The contacts go while their sequence is still the one shown.
    if (m_contacts)
        setContacts(std::nullopt);
    m_shown = number;
    // The analysis belongs to the sequence before, so it goes before shownChanged. Showing the
    // same number again drops it too.
    m_span = sequence != nullptr ? axisSpanOf(m_store.stampsOf(*sequence)) : std::nullopt;
    if (m_analysis) {
        m_analysis.reset();
        emit analysisChanged();
    }
    emit shownChanged();
    return true;
}

const SequenceInfo* ShownRecording::shown() const
{
    // Looked up at each call, so no pointer is kept across a change of store.
    return m_shown < 0 ? nullptr : m_store.find(m_shown);
}

Result<> ShownRecording::changedNotes(Result<> written)
{
    // The change was already made when the argument was evaluated. The signal goes out even if the
    // write failed.
    emit notesChanged();
    return written;
}

Result<> ShownRecording::addNote(RecordingNote note)
{
    return changedNotes(m_notes.add(std::move(note)));
}

Result<> ShownRecording::replaceNote(std::size_t index, RecordingNote note)
{
    return changedNotes(m_notes.replace(index, std::move(note)));
}

Result<> ShownRecording::removeNote(std::size_t index)
{
    return changedNotes(m_notes.remove(index));
}

Result<> ShownRecording::saveNotesAgain()
{
    return m_notes.saveAgain();
}

void ShownRecording::reloadNotes()
{
    // One that cannot be read leaves no note, and says so through readFailure().
    (void)m_notes.open(m_notes.path());
    emit notesChanged();
}

RecordingNotes ShownRecording::notesOf(int sequence) const
{
    RecordingNotes notes;
    std::copy_if(m_notes.notes().begin(), m_notes.notes().end(), std::back_inserter(notes),
                 [sequence](const RecordingNote& note) { return note.sequence == sequence; });
    return notes;
}

ExcludedSpans ShownRecording::excludedByNotes() const
{
    // No span, no stretches: this covers nothing being shown.
    return m_span ? excludedSpansOf(m_notes.notes(), m_shown, *m_span) : ExcludedSpans{};
}

void ShownRecording::setAnalysis(std::shared_ptr<const EclipseAnalysis> analysis)
{
    m_analysis = std::move(analysis);
    emit analysisChanged();
}

void ShownRecording::setContacts(std::optional<SequenceContacts> contacts)
{
    m_contacts = std::move(contacts);
    emit contactsChanged();
}

std::optional<double> ShownRecording::shownClockOffset() const
{
    // The numbers must match: an analysis of sequence 2 gives no offset while 3 is shown.
    if (m_analysis && m_analysis->ok() && m_analysis->sequence == m_shown)
        return m_analysis->fit.clockOffset;
    return std::nullopt;
}

}  // namespace kavorn
