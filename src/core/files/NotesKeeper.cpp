/*
 * Keeps one recording's notes in memory and rewrites their whole file at each change. open() sets
 * the path and the notes; each change then alters the list first and calls write(), whose outcome
 * sets the unsaved flag. A failed read leaves the path set but blocks changes.
 */
#include "core/files/NotesKeeper.h"

#include "core/files/FileError.h"

namespace kavorn {

Result<> NotesKeeper::open(const QString& notesPath)
{
    // Drops unsaved notes as well: a caller that wants them calls saveAgain() first, as LiveNotes
    // does.
    close();
    // Set before the read, so that after a failure refused() can name the file.
    m_path = notesPath;
    Result<RecordingNotes> read = readNotesFile(notesPath);
    if (!read) {
        m_readFailure = read.reason();
        return failure(m_readFailure);
    }
    m_notes = std::move(read.value());
    return {};
}

void NotesKeeper::close()
{
    m_path.clear();
    m_notes.clear();
    m_readFailure.clear();
    m_unsaved = false;
}

Failure NotesKeeper::refused() const
{
    if (!isOpen())
        return failure(QStringLiteral("Aucun enregistrement n'est ouvert : la note n'a pas été prise."));
    return failure(QStringLiteral("Le fichier de notes « %1 » n'a pas pu être lu : il n'est pas modifié, pour ne rien "
                                  "perdre de ce qu'il contient. Corrigez-le ou déplacez-le, puis rechargez "
                                  "l'enregistrement.")
                       .arg(shownPath(m_path)));
}

Result<> NotesKeeper::add(RecordingNote note)
{
    if (!canChange())
        return refused();
    m_notes.push_back(std::move(note));
    return write();
}

Result<> NotesKeeper::replace(std::size_t index, RecordingNote note)
{
    if (!canChange())
        return refused();
    // An index past the end counts as success, and nothing is written.
    if (index >= m_notes.size())
        return {};
    m_notes[index] = std::move(note);
    return write();
}

Result<> NotesKeeper::remove(std::size_t index)
{
    if (!canChange())
        return refused();
    if (index >= m_notes.size())
        return {};
    m_notes.erase(m_notes.begin() + std::ptrdiff_t(index));
    return write();
}

Result<> NotesKeeper::saveAgain()
{
    if (!m_unsaved)
        return {};
    return write();
}

Result<> NotesKeeper::write()
{
    Result<> written = writeNotesFile(m_path, m_notes);
    // The file gets the full list, so one success also saves the changes whose own write had
    // failed.
    m_unsaved = !written.ok();
    if (written)
        return written;
    return failure(written.reason()
                   + QStringLiteral(" Les notes restent dans la fenêtre ; elles seront enregistrées "
                                    "à nouveau à la prochaine modification."));
}

}  // namespace kavorn
