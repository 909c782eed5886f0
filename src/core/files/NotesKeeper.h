#pragma once
// The notes of one recording while a window shows or takes them: read from
// the notes file once, written whole at each change. A change whose write
// fails is kept all the same, and the notes are written again at the next
// change or when asked (before the window lets them go): they are never
// dropped behind the user's back. A notes file that could not be read is
// never written over: changes are refused until it reads.

#include "core/base/Result.h"
#include "core/files/NotesFile.h"

#include <QString>

namespace kavorn {

class NotesKeeper {
public:
    // Reads the notes file `notesPath` (one that does not exist holds no
    // notes yet). On failure no note is held and changes are refused.
    Result<> open(const QString& notesPath);
    // The same for the notes file beside the recording `recordingPath`.
    Result<> openBeside(const QString& recordingPath) { return open(notesPathFor(recordingPath)); }
    // Lets go of the file and its notes, written or not (the caller has asked).
    void close();

    bool isOpen() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    const RecordingNotes& notes() const { return m_notes; }
    // The file could not be read: the reason, else empty.
    const QString& readFailure() const { return m_readFailure; }
    bool canChange() const { return isOpen() && m_readFailure.isEmpty(); }
    // Changes not yet in the file (its last write failed).
    bool unsaved() const { return m_unsaved; }

    // Each change is kept, then the whole file written; the result is that
    // of the write. Refused (and nothing kept) when canChange() is false.
    Result<> add(RecordingNote note);
    Result<> replace(std::size_t index, RecordingNote note);
    Result<> remove(std::size_t index);
    // Writes the notes again when a write has failed; success otherwise.
    Result<> saveAgain();

private:
    Result<> write();
    Failure refused() const;

    QString m_path;
    RecordingNotes m_notes;
    QString m_readFailure;
    bool m_unsaved = false;
};

}  // namespace kavorn
