// The notes file of a recording: reading what a spreadsheet or a hand may
// have written, writing it back, and placing notes on a sequence's time axis.

#include "core/analysis/ExcludedTimes.h"
#include "core/files/NotesFile.h"
#include "core/files/NotesKeeper.h"
#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavorn;

namespace {

const QByteArray Heading =
    "S\xC3\xA9quence;D\xC3\xA9"
    "but TU;Fin TU;Exclure;Note";

// Hundredths of a second since midnight, written apart from the code.
constexpr qint32 at(int h, int m, int s, int cs = 0)
{
    // at(10, 21, 4, 12) is 37264 seconds and 12 hundredths, or 3726412. A day has 8640000
    // hundredths, so the last value within it is 8639999. Nothing here checks the ranges.
    return ((h * 60 + m) * 60 + s) * 100 + cs;
}

// An empty end marks an instant. It is not the same as an end of 0, which is midnight.
RecordingNote note(int sequence, qint32 start, std::optional<qint32> end, bool exclude, const char* text)
{
    return RecordingNote{sequence, start, end, exclude, QString::fromUtf8(text)};
}

// Gives one line of text per note, so that a failed comparison prints something readable. An
// instant at midnight in sequence 1 with the text a becomes "1 0-_ non [a]"; the underscore keeps
// a missing end apart from an end at 0.
std::string describe(const RecordingNotes& notes)
{
    std::string out;
    for (const RecordingNote& n : notes)
        out += std::to_string(n.sequence) + " " + std::to_string(n.start) + "-"
               + (n.end ? std::to_string(*n.end) : std::string("_")) + (n.exclude ? " oui " : " non ") + "["
               + n.text.toStdString() + "]\n";
    return out;
}

// The text is the raw bytes of a file, byte-order mark and line ends included, and the notes are
// what parsing must give, in the same order.
struct ReadCase {
    const char* name;
    QByteArray text;
    RecordingNotes notes;
};

// The line counts from 1 and includes the heading, blank lines and line ends inside quotes.
struct BadCase {
    const char* name;
    QByteArray text;
    int line;
    const char* clause;  // part of the reason
};

}  // namespace

TEST(NotesFile, ReadsWhatSpreadsheetsAndHandsWrite)
{
    // Some expected values are easy to misread. A fraction of one figure counts tenths, so
    // "9:05:00,5" ends at 50 hundredths. An empty exclude field means non. Blanks are dropped
    // around the other fields but kept in the note text, and a CR LF inside quotes comes back as a
    // single LF. An end earlier than the start is accepted, as an interval over midnight.
    const std::vector<ReadCase> cases = {
        {"heading only", Heading + "\r\n", {}},
        {"empty file", "", {}},
        {"instant and interval, CR LF",
         Heading + "\r\n1;10:21:04.12;;non;C2 vu\r\n2;10:15:00;10:17:30.50;oui;nuage\r\n",
         {note(1, at(10, 21, 4, 12), {}, false, "C2 vu"), note(2, at(10, 15, 0), at(10, 17, 30, 50), true, "nuage")}},
        {"LF only, last line without end",
         Heading + "\n1;00:00:00;;;a\n3;23:59:59.99;;;b",
         {note(1, 0, {}, false, "a"), note(3, at(23, 59, 59, 99), {}, false, "b")}},
        {"CR only", Heading + "\r1;12:00:00;;non;x\r", {note(1, at(12, 0, 0), {}, false, "x")}},
        {"byte-order mark of a spreadsheet",
         "\xEF\xBB\xBF" + Heading + "\r\n1;12:00:00;;non;x\r\n",
         {note(1, at(12, 0, 0), {}, false, "x")}},
        {"quoted texts: separator, doubled quotes, line ends inside",
         Heading
             + "\r\n1;12:00:00;;non;\"nuage; fin\"\r\n1;12:00:01;;non;\"dit \"\"C2\"\"\"\r\n"
               "1;12:00:02;;non;\"deux\r\nlignes\"\r\n1;12:00:03;;non;\"\"\r\n",
         {note(1, at(12, 0, 0), {}, false, "nuage; fin"), note(1, at(12, 0, 1), {}, false, "dit \"C2\""),
          note(1, at(12, 0, 2), {}, false, "deux\nlignes"), note(1, at(12, 0, 3), {}, false, "")}},
        {"empty fields, case of oui, missing trailing fields, blanks around",
         Heading + "\r\n1;12:00:00;;;\r\n 2 ; 12:00:00 ;  ; OUI ;  texte gardé tel quel \r\n4;12:00:00\r\n",
         {note(1, at(12, 0, 0), {}, false, ""), note(2, at(12, 0, 0), {}, true, "  texte gardé tel quel "),
          note(4, at(12, 0, 0), {}, false, "")}},
        {"blank lines and empty rows of a spreadsheet skipped",
         Heading + ";;\r\n\r\n1;12:00:00;;non;x\r\n;;;;\r\n\r\n",
         {note(1, at(12, 0, 0), {}, false, "x")}},
        {"times as a spreadsheet may write them",
         Heading + "\r\n1;9:05:00;9:05:00,5;oui;\r\n",
         {note(1, at(9, 5, 0), at(9, 5, 0, 50), true, "")}},
        {"interval over midnight, sequence 0",
         Heading + "\r\n0;23:59:00;00:01:00;oui;nuit\r\n",
         {note(0, at(23, 59, 0), at(0, 1, 0), true, "nuit")}},
    };
    for (const ReadCase& c : cases) {
        const Result<RecordingNotes> read = parseNotes(c.text, QStringLiteral("m.notes.csv"));
        // Stops here on a refusal, because the next line dereferences the result.
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.reason().toStdString();
        EXPECT_EQ(describe(*read), describe(c.notes)) << c.name;
    }
}

TEST(NotesFile, SaysTheFileAndTheLineOfAFaultyNote)
{
    const std::vector<BadCase> cases = {
        {"other heading", "Sequence;Debut;Fin;Exclure;Note\r\n1;12:00:00;;;x\r\n", 1, "la première ligne"},
        {"heading of Latin-1 text",
         "S\xE9"
         "quence;D\xE9"
         "but TU;Fin TU;Exclure;Note\r\n",
         1, "UTF-8"},
        {"notes without heading", "1;12:00:00;;non;x\r\n", 1, "la première ligne"},
        {"heading after a blank line", "\r\n" + Heading + "\r\n", 2, "la première ligne"},
        {"hour 24", Heading + "\r\n1;12:00:00;;;a\r\n1;24:00:00;;;b\r\n", 3, "l'heure de début « 24:00:00 »"},
        {"minutes 60", Heading + "\r\n1;12:60:00;;;b\r\n", 2, "l'heure de début"},
        {"three figures of fraction", Heading + "\r\n1;12:00:00.123;;;b\r\n", 2, "l'heure de début"},
        {"no start", Heading + "\r\n1;;;;b\r\n", 2, "l'heure de début manque"},
        {"bad end", Heading + "\r\n1;12:00:00;midi;;b\r\n", 2, "l'heure de fin « midi »"},
        {"sequence not a number", Heading + "\r\nun;12:00:00;;;b\r\n", 2, "numéro de séquence « un »"},
        {"negative sequence", Heading + "\r\n-1;12:00:00;;;b\r\n", 2, "numéro de séquence"},
        {"exclude neither oui nor non", Heading + "\r\n1;12:00:00;;peut-être;b\r\n", 2, "« peut-être »"},
        {"semicolon in an unquoted note", Heading + "\r\n1;12:00:00;;non;a;b\r\n", 2, "plus de cinq champs"},
        {"quote never closed", Heading + "\r\n1;12:00:00;;non;x\r\n1;12:00:01;;non;\"a\r\nb\r\n", 3, "jamais fermé"},
        {"text after a closing quote", Heading + "\r\n1;12:00:00;;non;\"a\"b\r\n", 2, "guillemet fermant"},
        {"line counted after a note of two lines", Heading + "\r\n1;12:00:00;;non;\"a\nb\"\r\n1;x;;;\r\n", 4,
         "l'heure de début « x »"},
        {"Latin-1 note", Heading + "\r\n1;12:00:00;;non;boug\xE9\r\n", 2, "UTF-8"},
    };
    for (const BadCase& c : cases) {
        // The path serves for the message alone; the text is passed in, so no such file has to
        // exist.
        const Result<RecordingNotes> read = parseNotes(c.text, QStringLiteral("/mesures/nuit.notes.csv"));
        ASSERT_FALSE(read.ok()) << c.name;
        const QString reason = read.reason();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Le fichier de notes « %1 »")
                                          .arg(QDir::toNativeSeparators(QStringLiteral("/mesures/nuit.notes.csv")))))
            << c.name << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("à la ligne %1,").arg(c.line)))
            << c.name << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.clause))) << c.name << ": " << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(QLatin1Char('.'))) << c.name;
    }
}

TEST(NotesFile, WritesCrLfQuotedWhereNeededAndReadsItBack)
{
    // Each note calls for a different treatment: a separator in the text, plain text, quotes with
    // a line end, and an empty text with an end past midnight.
    const RecordingNotes notes = {
        note(1, at(10, 15, 0), at(10, 17, 30, 50), true, "nuage; fin de C2 manquée"),
        note(1, at(10, 21, 4, 12), {}, false, "C2 vu"),
        note(2, at(0, 0, 0), {}, false, "dit \"bougé\"\nle capteur"),
        note(12, at(23, 59, 59, 99), at(0, 0, 1), false, ""),
    };
    // Hundredths are written only when they are not zero, then with two figures: 10:15:00 but
    // 10:17:30.50. The string is split after \xA9 because a hex escape takes in all the hex digits
    // that follow, and the e of "manquée" is one, like the b of "Début" in the heading.
    const QByteArray expected = Heading + "\r\n"
                                          "1;10:15:00;10:17:30.50;oui;\"nuage; fin de C2 manqu\xC3\xA9" "e\"\r\n"
                                          "1;10:21:04.12;;non;C2 vu\r\n"
                                          "2;00:00:00;;non;\"dit \"\"boug\xC3\xA9\"\"\r\nle capteur\"\r\n"
                                          "12;23:59:59.99;00:00:01;non;\r\n";
    EXPECT_EQ(notesFileText(notes), expected);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("éclipse.notes.csv"));
    ASSERT_TRUE(writeNotesFile(path, notes).ok());
    const Result<RecordingNotes> back = readNotesFile(path);
    ASSERT_TRUE(back.ok()) << back.reason().toStdString();
    // Equality holds although the file has CR LF inside the quoted text, since reading turns it
    // back into the LF of the original note.
    EXPECT_EQ(*back, notes);

    // A missing file holds no notes; a folder in its place is said.
    const Result<RecordingNotes> none = readNotesFile(dir.filePath(QStringLiteral("absent.notes.csv")));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    // A folder with the name of the file makes both reading and writing fail, whatever rights the
    // user running the tests has.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("d.notes.csv")));
    const Result<RecordingNotes> folder = readNotesFile(dir.filePath(QStringLiteral("d.notes.csv")));
    ASSERT_FALSE(folder.ok());
    EXPECT_TRUE(folder.reason().contains(QStringLiteral("d.notes.csv"))) << folder.reason().toStdString();
    EXPECT_FALSE(writeNotesFile(dir.filePath(QStringLiteral("d.notes.csv")), notes).ok());
}

TEST(NotesFile, LivesBesideItsRecording)
{
    // The ending .csv is replaced in either case of letters, while another ending stays, so
    // journal.txt and journal.csv do not share a notes file. In the last line .csv belongs to the
    // folder and is left alone.
    EXPECT_EQ(notesPathFor(QStringLiteral("/m/vol.csv")), QStringLiteral("/m/vol.notes.csv"));
    EXPECT_EQ(notesPathFor(QStringLiteral("/m/VOL.CSV")), QStringLiteral("/m/VOL.notes.csv"));
    EXPECT_EQ(notesPathFor(QStringLiteral("/m/journal.txt")), QStringLiteral("/m/journal.txt.notes.csv"));
    EXPECT_EQ(notesPathFor(QStringLiteral("/m.csv/log")), QStringLiteral("/m.csv/log.notes.csv"));
}

// The notes beside a recording, as the plot, the analysis and the
// comparison read them: none without a file, the reason when unreadable.
TEST(NotesFile, NotesBesideARecordingOrWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recording = dir.filePath(QStringLiteral("vol.csv"));

    NotesBeside none = readNotesBeside(recording);
    // The path is filled in even when no file is there, and the test uses it below to create one.
    EXPECT_EQ(none.path, dir.filePath(QStringLiteral("vol.notes.csv")));
    EXPECT_TRUE(none.notes.empty());
    EXPECT_TRUE(none.unreadable.isEmpty());

    QFile file(none.path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Heading + "\r\n1;12:00:00;;oui;nuage\r\n");
    // Closing flushes the bytes, which readNotesBeside could otherwise miss as it opens the file
    // by itself.
    file.close();
    const NotesBeside read = readNotesBeside(recording);
    EXPECT_EQ(describe(read.notes), describe({note(1, at(12, 0, 0), {}, true, "nuage")}));
    EXPECT_TRUE(read.unreadable.isEmpty());

    // Opening with WriteOnly empties the file, so the faulty text replaces the good one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Heading + "\r\n1;midi;;oui;nuage\r\n");
    file.close();
    const NotesBeside faulty = readNotesBeside(recording);
    EXPECT_TRUE(faulty.notes.empty());
    EXPECT_TRUE(faulty.unreadable.contains(QStringLiteral("vol.notes.csv"))) << faulty.unreadable.toStdString();
    EXPECT_TRUE(faulty.unreadable.contains(QStringLiteral("ligne 2"))) << faulty.unreadable.toStdString();
}

TEST(NotesOnTheAxis, ANoteOfASequenceOverMidnightGoesToItsInstant)
{
    // Readings from 23:59:00 to 00:02:00 the next day.
    const std::vector<qint32> stamps = {at(23, 59, 0), at(23, 59, 59, 99), at(0, 0, 0), at(0, 2, 0)};
    // The stamps fall from 8639999 to 0, which is read as a new day: the last one, 00:02:00, is
    // placed at 86520 and not at 120.
    const std::optional<AxisSpan> span = axisSpanOf(stamps);
    ASSERT_TRUE(span.has_value());
    EXPECT_DOUBLE_EQ(span->first, 86340.0);
    EXPECT_DOUBLE_EQ(span->last, 86400.0 + 120.0);

    // placeTimeOfDay takes milliseconds, hence the factor 10 on hundredths. One minute past
    // midnight could be 60 or 86460, and only the second lies between 86340 and 86520.
    EXPECT_DOUBLE_EQ(placeTimeOfDay(10 * at(0, 1, 0), *span), 86460.0);
    EXPECT_DOUBLE_EQ(placeTimeOfDay(10 * at(23, 59, 30), *span), 86370.0);
    // Outside the sequence: on the nearest of its days.
    EXPECT_DOUBLE_EQ(placeTimeOfDay(10 * at(0, 5, 0), *span), 86700.0);
    // 23:50:00 is 540 seconds before the first reading on the first day, and nearly a day after
    // the last one on the second, so it stays at 85800.
    EXPECT_DOUBLE_EQ(placeTimeOfDay(10 * at(23, 50, 0), *span), 85800.0);

    // The end is a smaller time of day than the start, but placed on the axis it comes 90 seconds
    // after it.
    const PlacedNote over = placeNote(note(1, at(23, 59, 30), at(0, 1, 0), true, ""), *span);
    EXPECT_DOUBLE_EQ(over.start, 86370.0);
    EXPECT_DOUBLE_EQ(over.end, 86460.0);
    const PlacedNote instant = placeNote(note(1, at(0, 1, 0), {}, false, ""), *span);
    EXPECT_DOUBLE_EQ(instant.end, instant.start);

    // Back from the axis to the time of day, rounded to the hundredth.
    EXPECT_EQ(timeOfDayOf(86460.004), at(0, 1, 0));
    // 8637000.6 hundredths round up to 8637001, which is 23:59:30.01. In the line above, 8646000.4
    // round down, and the whole day is then taken off, leaving 6000.
    EXPECT_EQ(timeOfDayOf(86370.006), at(23, 59, 30, 1));
}

TEST(NotesOnTheAxis, ExcludedStretchesOfOneSequence)
{
    // Sequence 2 of the store runs from 23:00:00 to 01:00:00; sequence 1 at noon.
    SequenceStore store;
    // The last stamp is larger than 8639999, so it is not a time of day; the spans expected below
    // follow the hours before it.
    store.stamps = {at(12, 0, 0), at(13, 0, 0), at(23, 0, 0), at(0, 0, 0), at(1, 0, 0), 16777215};
    store.lights = {1, 2, 3, 4, 5, 6};
    store.sequences = {SequenceInfo{1, true, {}, {}, {}, {}, 0, 2, false},
                       SequenceInfo{2, true, {}, {}, {}, {}, 2, 4, false}};
    const RecordingNotes notes = {
        note(2, at(23, 30, 0), at(0, 30, 0), true, "nuage"),
        note(2, at(0, 45, 0), {}, true, "bougé"),
        note(2, at(0, 50, 0), at(0, 55, 0), false, "gardé"),
        note(1, at(12, 10, 0), at(12, 20, 0), true, "autre séquence"),
    };
    // The third note is not marked as excluded and the fourth belongs to sequence 1, so two spans
    // are left, in the order of the notes. Their times after midnight count from 24 hours: 00:30
    // becomes 24.5.
    const ExcludedSpans spans = excludedSpansOf(notes, store, store.sequences[1]);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_DOUBLE_EQ(spans[0].from, 23.5 * 3600);
    EXPECT_DOUBLE_EQ(spans[0].to, 24.5 * 3600);
    // An excluded instant gives a span whose two ends are equal, not an empty result.
    EXPECT_DOUBLE_EQ(spans[1].from, 24.75 * 3600);
    EXPECT_DOUBLE_EQ(spans[1].to, 24.75 * 3600);
    for (const ExcludedSpan& s : spans)
        EXPECT_EQ(s.source, ExclusionSource::Notes);

    // Sequence 1 does not cross midnight, so 12:10 and 12:20 keep their plain seconds, 43800 and
    // 44400.
    const ExcludedSpans first = excludedSpansOf(notes, store, store.sequences[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(first[0].from, 12 * 3600 + 600);
    EXPECT_DOUBLE_EQ(first[0].to, 12 * 3600 + 1200);
}

// Past 02:16 UT the day after midnight, a stamp's place on the axis and the
// same time of day placed from a note used to differ in the last bit, so an
// instant marked "Exclure" held no reading at all.
TEST(NotesOnTheAxis, AnExcludedInstantAfterMidnightHoldsItsReading)
{
    // 819204 is 02:16:32.04, or 8192.04 seconds. Dividing by 100 first and adding the day
    // afterwards rounds twice, and need not give the same last bit as one division of the whole
    // sum.
    const std::vector<qint32> late = {819204, 819221, 900007, at(3, 0, 0, 1)};
    SequenceStore store;
    // These two stamps carry the sequence over midnight, so the late ones fall on its second day.
    // They also explain the offset of 2 when the keys are read below.
    store.stamps = {at(23, 59, 0), at(0, 0, 0)};
    store.stamps.insert(store.stamps.end(), late.begin(), late.end());
    store.lights.assign(store.stamps.size(), 1000);
    store.sequences = {SequenceInfo{1, true, {}, {}, {}, {}, 0, qsizetype(store.stamps.size()), false}};
    std::vector<double> keys;
    placeOnTimeAxis(store.stampsOf(store.sequences[0]), [&](qsizetype, double key) { keys.push_back(key); });
    ASSERT_EQ(keys.size(), store.stamps.size());
    for (std::size_t k = 0; k < late.size(); ++k) {
        const qint32 stamp = late[k];
        SCOPED_TRACE(stamp);
        // Exact equality is meant: EXPECT_DOUBLE_EQ allows a few units in the last place and would
        // hide the very difference looked for. For 819204 both sides must be 94592.04.
        EXPECT_EQ(keys[k + 2], (8640000.0 + stamp) / 100.0);
        const ExcludedSpans spans =
            excludedSpansOf(RecordingNotes{note(1, stamp, {}, true, "")}, store, store.sequences[0]);
        ASSERT_EQ(spans.size(), 1u);
        // The reading of that stamp, one day of hundredths after the first midnight.
        const double reading = (8640000.0 + stamp) / 100.0;
        EXPECT_TRUE(spans[0].holds(reading)) << spans[0].from << " " << reading;
    }
}

TEST(NotesKeeper, AFailedWriteKeepsTheNotesAndTriesAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vol.notes.csv"));
    NotesKeeper keeper;
    ASSERT_TRUE(keeper.open(path).ok());
    EXPECT_TRUE(keeper.canChange());

    // A folder where the file should go: the write fails, the note stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vol.notes.csv")));
    // The result tells of the write, not of the note, which is in the keeper from now on. It
    // reaches the disk with the next change or with saveAgain, so it need not be added a second
    // time.
    const Result<> failed = keeper.add(note(1, at(12, 0, 0), {}, false, "C2 vu"));
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.reason().contains(QStringLiteral("vol.notes.csv"))) << failed.reason().toStdString();
    EXPECT_TRUE(keeper.unsaved());
    ASSERT_EQ(keeper.notes().size(), 1u);

    // Once the way is clear, the next change writes both.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("vol.notes.csv")));
    ASSERT_TRUE(keeper.add(note(1, at(12, 1, 0), at(12, 2, 0), true, "nuage")).ok());
    EXPECT_FALSE(keeper.unsaved());
    const Result<RecordingNotes> onDisk = readNotesFile(path);
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(*onDisk, keeper.notes());
    ASSERT_EQ(onDisk->size(), 2u);

    // A failed write then nothing more to change: written again when asked.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vol.notes.csv")));
    // The first note leaves the memory even though the write fails; the single note read back at
    // the end shows it.
    EXPECT_FALSE(keeper.remove(0).ok());
    EXPECT_FALSE(keeper.saveAgain().ok());
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("vol.notes.csv")));
    // saveAgain writes the current notes without needing another change, which matters when the
    // failed change was the last one.
    ASSERT_TRUE(keeper.saveAgain().ok());
    const Result<RecordingNotes> last = readNotesFile(path);
    ASSERT_TRUE(last.ok());
    ASSERT_EQ(last->size(), 1u);
    EXPECT_EQ(last->front().text, QStringLiteral("nuage"));
}

TEST(NotesKeeper, AFileThatCannotBeReadIsNeverWrittenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vol.notes.csv"));
    // The start "midi" cannot be read, so the whole file is refused with the line named.
    const QByteArray faulty = Heading + "\r\n1;midi;;;x\r\n";
    {
        // The block ends the life of this QFile, which closes it and flushes the bytes before the
        // keeper reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(faulty);
    }
    NotesKeeper keeper;
    const Result<> opened = keeper.open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.reason().contains(QStringLiteral("à la ligne 2"))) << opened.reason().toStdString();
    EXPECT_FALSE(keeper.canChange());
    // Unlike a failed write, this refusal does not keep the note in memory: the keeper does not
    // know what the file holds, and saving its own list would erase it.
    EXPECT_FALSE(keeper.add(note(1, at(12, 0, 0), {}, false, "perdu ?")).ok());
    EXPECT_TRUE(keeper.notes().empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the bytes rather than parsed notes, since this text cannot be parsed.
    EXPECT_EQ(file.readAll(), faulty);
}
