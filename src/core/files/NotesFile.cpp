/*
 * Turns the text of a notes file into notes and back. Reading goes in layers: the bytes are cut
 * into records of byte fields, the fields are decoded from UTF-8, then the five fields become a
 * note. The first fault at any layer ends the reading and comes back as one sentence with its
 * line; the notes read before it are dropped, so a caller gets the whole file or none of it.
 * Writing builds the full text in memory, then hands it over in one piece.
 */
#include "core/files/NotesFile.h"

#include "core/files/FileError.h"
#include "core/files/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kavorn {

// Written as the first line and demanded when reading, compared exactly, case and accents
// included: changing it makes the files already written unreadable.
const QString NotesHeading = QStringLiteral("Séquence;Début TU;Fin TU;Exclure;Note");

namespace {

constexpr int FieldCount = 5;

// One line of the file as its fields, still in bytes, with the line it
// starts on (a quoted field may run over several).
struct Record {
    qint64 line = 0;
    std::vector<QByteArray> fields;
};

// Cuts the text into records: ";" between fields, CR LF, LF or CR between
// records, fields in double quotes may hold any of them (quotes doubled).
// The characters that matter are ASCII, so UTF-8 bytes are cut as they are.
class RecordReader {
public:
    explicit RecordReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // Also true just after the last line end, so a file ending in CR LF gives no extra empty
    // record.
    bool atEnd() const { return m_at >= m_bytes.size(); }
    qint64 line() const { return m_line; }

    // The next record, or the clause saying what is wrong with it.
    Result<Record> next()
    {
        Record record;
        record.line = m_line;
        // Each pass reads one field and looks at the byte that stopped it. A ";" as the very last
        // byte still opens a field: "1;" gives two fields, "1" and an empty one.
        for (;;) {
            Result<QByteArray> field = nextField();
            if (!field)
                return failure(field.reason());
            record.fields.push_back(std::move(field.value()));
            if (atEnd())
                return record;
            if (isLineEnd(m_bytes[m_at])) {
                skipLineEnd();
                return record;
            }
            ++m_at;  // the ";"
        }
    }

private:
    static bool isSeparator(char c) { return c == ';'; }
    static bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

    // Steps over one line end (CR LF counts as one) and counts it.
    void skipLineEnd()
    {
        if (m_bytes[m_at] == '\r' && m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '\n')
            ++m_at;
        ++m_at;
        ++m_line;
    }

    // A field, leaving the position on the ";" or the line end after it.
    Result<QByteArray> nextField()
    {
        QByteArray field;
        // A quote opens a quoted field only as its first byte; further on, or after a blank, it is
        // an ordinary character: a"b is read as it stands.
        if (!atEnd() && m_bytes[m_at] == '"')
            return quotedField();
        while (!atEnd() && !isSeparator(m_bytes[m_at]) && !isLineEnd(m_bytes[m_at]))
            field += m_bytes[m_at++];
        return field;
    }

    // Undoes what fieldText() does: "a""b" is read as a"b. A line end inside the quotes becomes
    // one LF whatever its form, and is still counted, so that the line numbers given for later
    // records stay right.
    Result<QByteArray> quotedField()
    {
        QByteArray field;
        ++m_at;  // the opening quote
        for (;;) {
            if (atEnd())
                return failure(QStringLiteral("un guillemet ouvert n'est jamais fermé"));
            const char c = m_bytes[m_at];
            if (c == '"') {
                // Looked at before the quote is taken as the closing one, else a doubled quote
                // would end the field in its middle.
                if (m_at + 1 < m_bytes.size() && m_bytes[m_at + 1] == '"') {
                    field += '"';
                    m_at += 2;
                    continue;
                }
                ++m_at;
                break;
            }
            if (isLineEnd(c)) {
                skipLineEnd();
                field += '\n';
                continue;
            }
            field += c;
            ++m_at;
        }
        // Only a ";", a line end or the end of the text may follow the closing quote: "a"b is
        // refused rather than guessed at.
        if (atEnd() || isSeparator(m_bytes[m_at]) || isLineEnd(m_bytes[m_at]))
            return field;
        return failure(QStringLiteral("un guillemet fermant est suivi d'autre chose que « ; » ou la fin de la ligne"));
    }

    // A view, not a copy: the bytes must outlive the reader.
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    qint64 m_line = 1;
};

// True as well when `from` is past the last field. A line such as ";;;;" counts as empty, which is
// how a spreadsheet may leave a blank row.
bool allEmpty(const std::vector<QByteArray>& fields, std::size_t from = 0)
{
    for (std::size_t k = from; k < fields.size(); ++k) {
        if (!fields[k].isEmpty())
            return false;
    }
    return true;
}

// Stateless makes a character cut at the end of the field an error instead of a wait for more
// bytes.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    // A field that starts with U+FEFF keeps it: only the file's own mark is skipped.
    QStringDecoder decode(QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoding runs on this conversion to QString, so hasError() has to be asked after it.
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

// A note decoded from its fields, or the clause saying which field is wrong.
Result<RecordingNote> noteOf(const std::vector<QString>& fields)
{
    RecordingNote note;
    // Missing fields read as empty: "1;10:15:00" is a whole note, an instant that is not excluded
    // and has no text.
    const auto field = [&](int k) { return k < int(fields.size()) ? fields[std::size_t(k)] : QString(); };
    if (fields.size() > std::size_t(FieldCount))
        return failure(QStringLiteral("la ligne a plus de cinq champs (un « ; » dans la note demande des guillemets)"));

    bool isNumber = false;
    const QString sequence = field(0).trimmed();
    // An empty field, a number too large for an int and a negative one are all refused, and so is
    // "+1", which toInt() alone would take. 0 passes: the converted-file loader gives that number
    // to measures that come before any header.
    note.sequence = sequence.toInt(&isNumber);
    if (!isNumber || note.sequence < 0 || sequence.startsWith(QLatin1Char('+')))
        return failure(QStringLiteral("le numéro de séquence « %1 » n'est pas un nombre entier positif").arg(sequence));

    const QString start = field(1).trimmed();
    if (start.isEmpty())
        return failure(QStringLiteral("l'heure de début manque"));
    const std::optional<qint32> startTime = noteTimeFromText(start);
    if (!startTime)
        return failure(
            QStringLiteral("l'heure de début « %1 » n'est pas une heure HH:MM:SS ou HH:MM:SS.ss").arg(start));
    note.start = *startTime;

    // The end is not compared with the start: an earlier one is accepted, for an interval that
    // runs past midnight.
    const QString end = field(2).trimmed();
    if (!end.isEmpty()) {
        note.end = noteTimeFromText(end);
        if (!note.end)
            return failure(
                QStringLiteral("l'heure de fin « %1 » n'est pas une heure HH:MM:SS ou HH:MM:SS.ss").arg(end));
    }

    const QString exclude = field(3).trimmed();
    if (exclude.compare(QLatin1String("oui"), Qt::CaseInsensitive) == 0)
        note.exclude = true;
    else if (!exclude.isEmpty() && exclude.compare(QLatin1String("non"), Qt::CaseInsensitive) != 0)
        return failure(QStringLiteral("la colonne Exclure vaut « %1 » au lieu de « oui » ou « non »").arg(exclude));

    // Kept with its blanks, unlike the other fields, which are trimmed.
    note.text = field(4);
    return note;
}

// The clause lands after a colon and before the full stop, so the clauses made above start in
// lower case and have no full stop of their own.
Failure notReadable(const QString& path, qint64 line, const QString& clause)
{
    return failure(QStringLiteral("Le fichier de notes « %1 » n'a pas pu être lu : à la ligne %2, %3.")
                       .arg(shownPath(path))
                       .arg(line)
                       .arg(clause));
}

// Quotes the text only when it needs it: a;b"c is written "a;b""c", while C2 vu stays bare.
QByteArray fieldText(const QString& text)
{
    QString body = text;
    // CR LF goes first; were lone CRs replaced before it, each CR LF would become two line ends.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool quoted =
        body.contains(QLatin1Char(';')) || body.contains(QLatin1Char('"')) || body.contains(QLatin1Char('\n'));
    // Comes after the quoting test, which looks for "\n" alone, and gives the line ends inside a
    // note the same form as those between notes.
    body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (!quoted)
        return body.toUtf8();
    body.replace(QLatin1String("\""), QLatin1String("\"\""));
    return '"' + body.toUtf8() + '"';
}

}  // namespace

// Works on the name alone, without looking at the disk: "run.CSV" gives "run.notes.csv", "run.dat"
// gives "run.dat.notes.csv".
QString notesPathFor(const QString& recordingPath)
{
    static const QLatin1String csv(".csv");
    QString base = recordingPath;
    if (base.endsWith(csv, Qt::CaseInsensitive))
        base.chop(csv.size());
    return base + QStringLiteral(".notes.csv");
}

Result<RecordingNotes> parseNotes(QByteArrayView bytes, const QString& path)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    // Has to go before the reader starts, or the mark would stick to the first heading field and
    // the heading would not match.
    if (bytes.startsWith(bom))
        bytes = bytes.sliced(bom.size());
    RecordingNotes notes;
    RecordReader reader(bytes);
    bool headingSeen = false;
    while (!reader.atEnd()) {
        // Taken before next(), because a failed record carries no line of its own.
        const qint64 line = reader.line();
        Result<Record> record = reader.next();
        if (!record)
            return notReadable(path, line, record.reason());
        if (allEmpty(record->fields))
            continue;
        std::vector<QString> fields;
        for (const QByteArray& bytesOfField : record->fields) {
            std::optional<QString> text = utf8Text(bytesOfField);
            if (!text)
                return notReadable(path, record->line,
                                   QStringLiteral("le texte n'est pas en UTF-8 (enregistrez le fichier en CSV UTF-8)"));
            fields.push_back(std::move(*text));
        }
        if (!headingSeen) {
            QStringList firstFields;
            for (std::size_t k = 0; k < fields.size() && k < std::size_t(FieldCount); ++k)
                firstFields << fields[k];
            // Empty columns after the five are let through here.
            if (record->line != 1 || firstFields.join(QLatin1Char(';')) != NotesHeading
                || !allEmpty(record->fields, FieldCount))
                return notReadable(path, record->line,
                                   QStringLiteral("la première ligne n'est pas « %1 »").arg(NotesHeading));
            headingSeen = true;
            continue;
        }
        Result<RecordingNote> note = noteOf(fields);
        if (!note)
            return notReadable(path, record->line, note.reason());
        notes.push_back(std::move(note.value()));
    }
    if (!headingSeen && !notes.empty())
        return notReadable(path, 1, QStringLiteral("la première ligne n'est pas « %1 »").arg(NotesHeading));
    return notes;
}

Result<RecordingNotes> readNotesFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return RecordingNotes();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(fileErrorMessage(FileAction::Open, path, file));
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when the reading breaks off, so the error is checked
    // before parsing: a shortened list taken for the whole one could later be written over the
    // file.
    if (file.error() != QFileDevice::NoError)
        return failure(fileErrorMessage(FileAction::Read, path, file));
    return parseNotes(bytes, path);
}

// Sequence 1, start 3690000, no end, not excluded, text "C2 vu" gives "1;10:15:00;;non;C2 vu": the
// empty end keeps its separator, so the columns stay in place.
QByteArray notesFileText(const RecordingNotes& notes)
{
    QByteArray text = NotesHeading.toUtf8() + "\r\n";
    for (const RecordingNote& note : notes) {
        text += QByteArray::number(note.sequence) + ';' + noteTimeText(note.start).toLatin1() + ';';
        if (note.end)
            text += noteTimeText(*note.end).toLatin1();
        text += note.exclude ? ";oui;" : ";non;";
        text += fieldText(note.text) + "\r\n";
    }
    return text;
}

Result<> writeNotesFile(const QString& path, const RecordingNotes& notes)
{
    return writeWholeFile(path, notesFileText(notes));
}

// A missing file leaves both `notes` and `unreadable` empty; after a failure `notes` is empty too,
// so only `unreadable` tells the two apart.
NotesBeside readNotesBeside(const QString& recordingPath)
{
    NotesBeside beside;
    beside.path = notesPathFor(recordingPath);
    Result<RecordingNotes> read = readNotesFile(beside.path);
    if (read)
        beside.notes = std::move(read.value());
    else
        beside.unreadable = read.reason();
    return beside;
}

}  // namespace kavorn
