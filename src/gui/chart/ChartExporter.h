#pragma once
// The exports a window offers of its chart: "Image..." (PNG or PDF, at the
// size chosen) and "CSV...", each asking where, then writing the file whole;
// the user is told why a file could not be written, or that there is
// nothing to export. The name the user confirms in the dialog is the name
// written; a bare name is given the file type's suffix, and the file that
// name would replace is asked about first.

#include "core/files/RecordingNotes.h"
#include "gui/chart/ChartFiles.h"

#include <QString>

#include <functional>

class QIODevice;

namespace kavorn {

class ChartView;
struct FileChoice;
class Prompts;

// What a window exports, and how it speaks of it.
struct ExportedChart {
    QString windowTitle;     // of the warnings, and the PDF document's title
    QString csvDialogTitle;  // of the dialog that asks where the CSV goes
    QString nothingShown;    // when there is nothing to export
    // Whether there is something to export.
    std::function<bool()> hasContent;
    // The file suggested for a suffix ("png", "pdf", "csv").
    std::function<QString(const QString& suffix)> suggestedPath;
    // The CSV's lines.
    std::function<void(QIODevice&)> writeCsv;
    // The notes of what is shown, for a window that has notes (empty
    // otherwise): a CSV export NAME.csv takes them along in NAME.notes.csv
    // beside it, in the notes file's own form (written when there are notes,
    // or to replace an earlier one that would no longer match).
    std::function<RecordingNotes()> notesShown;
};

class ChartExporter {
public:
    // The view must outlive the exporter.
    ChartExporter(Prompts& prompts, ChartView& view, ExportedChart exported);

    // Ask where, then write.
    void chooseImageFile(ImageFormat format, ImageSize size);
    void chooseCsvFile();
    // False when the file could not be written, or for the CSV when nothing
    // is shown (the user has been told).
    bool exportImage(const QString& path, ImageFormat format, ImageSize size);
    bool exportCsv(const QString& path);

private:
    bool canExport();
    bool told(const Result<>& written);
    // The file the user chose, empty when cancelled (or a replacement refused).
    QString chosenFile(const FileChoice& choice);

    Prompts& m_prompts;
    ChartView& m_view;
    ExportedChart m_exported;
};

}  // namespace kavorn
