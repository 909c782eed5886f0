#pragma once
// The notes file kept beside a recording: NAME.notes.csv for NAME.csv.
//
// The file is UTF-8 text, fields separated by ";", lines ended by CR LF (LF
// and CR alone are read too, and a byte-order mark a spreadsheet put in front
// is skipped; none is written). Its first line is the heading below, then one
// note a line:
//
//   Séquence;Début TU;Fin TU;Exclure;Note
//   1;10:15:00;10:17:30.50;oui;"nuage; fin de C2 manquée"
//   1;10:21:04.12;;non;C2 vu
//
// the sequence number; the start and the end as times of day "HH:MM:SS" or
// "HH:MM:SS.ss" on the recording's own time scale (the times its stamps
// give), the end empty for an instant; "oui" or "non" (empty reads "non"):
// leave the stretch out of the analysis; the text, in double quotes when it
// holds ";", a quote or a line end (quotes doubled). Blank lines are skipped.

#include "core/base/Result.h"
#include "core/files/RecordingNotes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavorn {

// The heading of a notes file, its first line.
extern const QString NotesHeading;

// NAME.notes.csv for NAME.csv (any case of ".csv"); for a name without that
// ending, the whole name followed by ".notes.csv".
QString notesPathFor(const QString& recordingPath);

// Reads the notes of a file's text. The failure names `path` and the line
// where the faulty note starts.
Result<RecordingNotes> parseNotes(QByteArrayView bytes, const QString& path);
// Reads the notes file `path`; a file that does not exist holds no notes.
Result<RecordingNotes> readNotesFile(const QString& path);

// The file's text: heading, then the notes in the order given.
QByteArray notesFileText(const RecordingNotes& notes);
// Writes the notes file whole (WholeFile.h), or not at all.
Result<> writeNotesFile(const QString& path, const RecordingNotes& notes);

// The notes beside a recording, for a work that goes on without them when
// they cannot be read (the caller says so, with `unreadable`).
struct NotesBeside {
    QString path;  // NAME.notes.csv
    RecordingNotes notes;
    QString unreadable;  // why the file could not be read; empty when it was
};
NotesBeside readNotesBeside(const QString& recordingPath);

}  // namespace kavorn
