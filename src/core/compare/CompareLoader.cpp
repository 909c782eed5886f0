/*
 * Loads the sequences a comparison asks for, one file at a time. Entries are grouped by file, each
 * file is parsed block by block into a store, and the wanted sequences are taken out of it before
 * the next file is opened. A failure is noted as a LeftOut and the loop goes on, while a stop from
 * the progress callback ends the loading. Results wait in a map keyed by entry index, which
 * restores the order of the entries whatever order the files were read in.
 */
#include "core/compare/CompareLoader.h"

#include "core/files/FileError.h"
#include "core/files/NotesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>

namespace kavorn {

namespace {

// Also the step between two calls of the progress callback, hence how soon a stop takes effect.
constexpr qint64 ReadBlockSize = 4 << 20;

// The files in the order they are first asked for, each with the entries
// that ask for one of its sequences.
struct FileRequest {
    // As the first entry spelled it; later entries may spell the same file otherwise.
    QString path;
    std::vector<size_t> entries;
};

std::vector<FileRequest> groupByFile(const std::vector<CompareEntry>& entries)
{
    std::vector<FileRequest> files;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A relative and an absolute path to one file match. Symbolic links are not resolved, so
        // two links to one file count as two files.
        const QString key = QFileInfo(entries[i].file).absoluteFilePath();
        auto found = std::find_if(files.begin(), files.end(),
                                  [&key](const FileRequest& f) { return QFileInfo(f.path).absoluteFilePath() == key; });
        if (found == files.end())
            found = files.insert(files.end(), FileRequest{entries[i].file, {}});
        found->entries.push_back(i);
    }
    return files;
}

// Shared by the successive readFile calls, so that `done` grows across all the files. It holds the
// callback by reference and must not outlive it.
struct Reading {
    const LoadProgress& progress;
    qint64 done = 0;
    qint64 total = 0;
    bool cancelled = false;
};

// Reads one file whole: its sequences, nothing when the reading was stopped
// (the cancelled flag is then set), or why the file is left out.
Result<std::optional<SequenceStore>> readFile(const QString& path, Reading& reading)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Fichier « %1 » laissé de côté : impossible de l'ouvrir (%2).")
                           .arg(shownPath(path), frenchFileReason(file)));
    ConvertedCsvParser parser(file.size());
    std::unique_ptr<char[]> block(new char[ReadBlockSize]);
    for (;;) {
        const qint64 n = file.read(block.get(), ReadBlockSize);
        if (n < 0)
            return failure(QStringLiteral("Fichier « %1 » laissé de côté : erreur de lecture (%2).")
                               .arg(shownPath(path), frenchFileReason(file)));
        if (n == 0)
            break;
        reading.done += n;
        if (reading.progress && !reading.progress(reading.done, reading.total)) {
            reading.cancelled = true;
            // A success without a store: the caller must test `cancelled` before it uses the
            // value.
            return std::optional<SequenceStore>();
        }
        // When the parser wants no more, finish() below tells whether that is an error. The rest
        // of the file is never counted, so `done` may end below `total`.
        if (!parser.feed(block.get(), n))
            break;
    }
    LoadResult result = parser.finish();
    if (!result.ok())
        return failure(QStringLiteral("Fichier « %1 » laissé de côté : %2").arg(shownPath(path), result.message));
    return std::optional<SequenceStore>(std::move(result.store));
}

// The numbers an entry asks for in a file of these sequences.
std::vector<int> numbersAskedFor(const CompareEntry& entry, const SequenceStore& store)
{
    if (entry.sequence == CompareEntry::AllSequences) {
        std::vector<int> all;
        for (const SequenceInfo& s : store.sequences)
            all.push_back(s.number);
        return all;
    }
    // Sequence 1 if the file has it, else the first one present: a file holding 3 and 4 gives 3.
    // An empty store gives 1, which the caller then reports as missing.
    if (entry.sequence == CompareEntry::FirstSequence) {
        if (store.find(1) != nullptr || store.sequences.empty())
            return {1};
        return {store.sequences.front().number};
    }
    return {entry.sequence};
}

using Taken = std::vector<std::pair<CompareEntry, std::shared_ptr<const ComparedSequence>>>;

// Takes the sequences the file's entries ask for; returns those it lacks.
std::vector<LeftOut> takeSequences(SequenceStore& store, const FileRequest& request, const RecordingNotes& notes,
                                   const std::vector<CompareEntry>& entries, std::map<size_t, Taken>& taken)
{
    // All requests are listed before any is served, because their number decides whether the
    // store's arrays may be moved out.
    std::vector<LeftOut> missing;
    std::vector<std::pair<size_t, int>> asked;  // entry, sequence number
    for (size_t i : request.entries) {
        for (int number : numbersAskedFor(entries[i], store))
            asked.emplace_back(i, number);
    }
    std::map<int, std::shared_ptr<const ComparedSequence>> read;
    for (const auto& [i, number] : asked) {
        // A sequence asked for twice (with two shifts, say) is read once.
        std::shared_ptr<const ComparedSequence>& sequence = read[number];
        if (!sequence) {
            const SequenceInfo* info = store.find(number);
            if (info == nullptr) {
                missing.push_back({QStringLiteral("Fichier « %1 » : pas de séquence %2, laissée de côté.")
                                       .arg(shownPath(request.path))
                                       .arg(number),
                                   {i}});
                // Drops the empty slot that read[number] created. `sequence` refers to that slot
                // and is dead from here on. Another entry asking for the same number looks it up
                // again and gets its own LeftOut.
                read.erase(number);
                continue;
            }
            // The only sequence of the file, asked for once: its arrays are
            // taken over as they are.
            const bool whole = asked.size() == 1 && info->first == 0 && info->count == store.measureCount();
            // With `whole` the store is emptied by this call, so `info` must not be used after it.
            ComparedSequence taken = takeSequence(store, *info, entries[i].file, whole);
            const int own = number;  // clang 14 captures no structured binding
            std::copy_if(notes.begin(), notes.end(), std::back_inserter(taken.notes),
                         [own](const RecordingNote& note) { return note.sequence == own; });
            sequence = std::make_shared<const ComparedSequence>(std::move(taken));
        }
        CompareEntry entry = entries[i];
        // Replaces AllSequences or FirstSequence by the number really taken, so the entry given
        // back names one sequence.
        entry.sequence = number;
        taken[i].emplace_back(entry, sequence);
    }
    return missing;
}

}  // namespace

LoadedComparison loadComparison(const std::vector<CompareEntry>& entries, const LoadProgress& progress)
{
    LoadedComparison loaded;
    const std::vector<FileRequest> files = groupByFile(entries);
    Reading reading{progress};
    // A file that does not exist counts for 0 bytes; readFile reports it later.
    for (const FileRequest& f : files)
        reading.total += std::max<qint64>(QFileInfo(f.path).size(), 0);

    std::map<size_t, Taken> taken;  // by entry, in the order of the entries
    for (const FileRequest& f : files) {
        // Made before the reading, so that the handlers need not format a text when memory has
        // just run out.
        const QString outOfMemory =
            QStringLiteral("Fichier « %1 » laissé de côté : mémoire insuffisante.").arg(shownPath(f.path));
        try {
            // The store lives for one turn of the loop, so two files' stores are never held
            // together.
            Result<std::optional<SequenceStore>> store = readFile(f.path, reading);
            if (reading.cancelled) {
                // What was taken so far is dropped: `sequences` and `entries` are only filled
                // after the loop.
                loaded.cancelled = true;
                return loaded;
            }
            if (!store) {
                loaded.leftOut.push_back({store.reason(), f.entries});
                continue;
            }
            const NotesBeside notes = readNotesBeside(f.path);
            if (!notes.unreadable.isEmpty())
                loaded.notesProblems << notes.unreadable + QStringLiteral(" Ses séquences sont tracées sans notes.");
            for (LeftOut& missing : takeSequences(*store.value(), f, notes.notes, entries, taken))
                loaded.leftOut.push_back(std::move(missing));
        } catch (const std::bad_alloc&) {
            loaded.leftOut.push_back({outOfMemory, f.entries});
        } catch (const std::length_error&) {
            // A container asked to grow beyond its max_size() throws this rather than bad_alloc.
            loaded.leftOut.push_back({outOfMemory, f.entries});
        }
    }
    // Entries for files A, B, A are read as 0, 2, then 1, and come out here as 0, 1, 2. The two
    // lists grow together, so the same index in both speaks of the same sequence.
    for (const auto& [index, sequences] : taken) {
        for (const auto& [entry, sequence] : sequences) {
            loaded.sequences.push_back(sequence);
            loaded.entries.push_back(entry);
        }
    }
    return loaded;
}

QStringList LoadedComparison::problems() const
{
    QStringList reasons;
    // Notes problems are not among these: their sequences were loaded.
    for (const LeftOut& l : leftOut)
        reasons << l.reason;
    return reasons;
}

}  // namespace kavorn
