#pragma once
// What observers wrote down about a recording ("nuage", "C2 vu", "bougé le
// capteur"), kept in a notes file beside it: NAME.notes.csv for NAME.csv.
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

#include "core/analysis/ExcludedSpan.h"
#include "core/base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

namespace kavorn {

struct SequenceStore;
struct SequenceInfo;

// Times of a note: hundredths of a second since midnight, as the stamps.
struct RecordingNote {
    int sequence = 1;
    qint32 start = 0;
    std::optional<qint32> end;  // none for an instant
    bool exclude = false;       // leave [start, end] out of the analysis
    QString text;               // line ends inside as "\n"

    bool isInterval() const { return end.has_value(); }
    friend bool operator==(const RecordingNote&, const RecordingNote&) = default;
};

using RecordingNotes = std::vector<RecordingNote>;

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

// "HH:MM:SS", or "HH:MM:SS.ss" when the hundredths are not zero.
QString noteTimeText(qint32 hundredths);
// The hundredths since midnight of such a text (a "," for the "." and one
// figure of fraction are taken too); nothing for any other text.
std::optional<qint32> noteTimeFromText(QStringView text);

// The stretch of the time axis a sequence covers (seconds since the midnight
// of its first reading's day, past 86400 after a midnight crossing).
struct AxisSpan {
    double first = 0;
    double last = 0;
};

// The span of a sequence's stamps of the day on the time axis (TimeAxis.h);
// nothing when it has none.
std::optional<AxisSpan> axisSpanOf(std::span<const qint32> stamps);

// Where a time of day falls on a sequence's axis: the instant of the span
// that has this time of day, or, for a time the sequence does not hold, the
// one of the days it touches that lies nearest to it.
double placeTimeOfDay(qint32 hundredths, const AxisSpan& span);
// The time of day (hundredths) of an axis position, rounded to the hundredth.
qint32 timeOfDayOf(double axisSeconds);

// A note placed on a sequence's axis: the end follows the start (an interval
// from 23:59 to 00:01 lasts two minutes).
struct PlacedNote {
    double start = 0;
    double end = 0;  // equal to start for an instant
};
PlacedNote placeNote(const RecordingNote& note, const AxisSpan& span);

// The stretches of `sequence` its notes ask to leave out of the analysis,
// in seconds on the sequence's axis, source Notes. An instant marked
// "Exclure" leaves out the reading at that instant only.
ExcludedSpans excludedSpansOf(const RecordingNotes& notes, int sequence, const AxisSpan& span);
// The same for a sequence of the store (nothing when it has no reading of the day).
ExcludedSpans excludedSpansOf(const RecordingNotes& notes, const SequenceStore& store, const SequenceInfo& sequence);

}  // namespace kavorn
