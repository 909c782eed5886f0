#pragma once
// The exports a window offers of its chart: "Image..." (PNG or PDF, at the
// size chosen) and "CSV...", each asking where, then writing the file whole;
// the user is told why a file could not be written, or that there is
// nothing to export.

#include "core/files/RecordingNotes.h"
#include "gui/chart/ChartExport.h"

#include <QString>

#include <functional>

class QIODevice;

namespace kavorn {

class ChartView;
class Prompts;

struct ExportTexts {
    QString windowTitle;     // of the warnings, and the PDF document's title
    QString csvDialogTitle;  // of the dialog that asks where the CSV goes
    QString nothingShown;    // when there is nothing to export
};

class ChartExporter {
public:
    ChartExporter(Prompts& prompts, ChartView& view, ExportTexts texts);

    // Whether there is something to export; the file suggested for a suffix;
    // the CSV's lines.
    std::function<bool()> hasContent;
    std::function<QString(const QString& suffix)> suggestedPath;
    std::function<void(QIODevice&)> writeCsv;
    // The notes of what is shown, when the window has notes: a CSV export
    // NAME.csv takes them along in NAME.notes.csv beside it, in the notes
    // file's own form (written when there are notes, or to replace an
    // earlier one that would no longer match).
    std::function<RecordingNotes()> notesShown;

    void chooseImageFile(ImageFormat format, ImageSize size);
    void chooseCsvFile();
    // False when the file could not be written, or for the CSV when nothing
    // is shown (the user has been told).
    bool exportImage(const QString& path, ImageFormat format, ImageSize size);
    bool exportCsv(const QString& path);

private:
    bool canExport();
    bool told(const Result<>& written);

    Prompts& m_prompts;
    ChartView& m_view;
    ExportTexts m_texts;
};

}  // namespace kavorn
