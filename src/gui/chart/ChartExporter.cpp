#include "gui/chart/ChartExporter.h"

#include "gui/Prompts.h"
#include "gui/chart/ChartView.h"

#include "core/files/NotesFile.h"

#include <QFileInfo>

#include <utility>

namespace kavorn {

ChartExporter::ChartExporter(Prompts& prompts, ChartView& view, ExportTexts texts)
    : m_prompts(prompts), m_view(view), m_texts(std::move(texts))
{
}

bool ChartExporter::canExport()
{
    if (hasContent && hasContent())
        return true;
    m_prompts.warn(m_texts.windowTitle, m_texts.nothingShown);
    return false;
}

bool ChartExporter::told(const Result<>& written)
{
    if (!written)
        m_prompts.warn(m_texts.windowTitle, written.reason());
    return written.ok();
}

void ChartExporter::chooseImageFile(ImageFormat format, ImageSize size)
{
    if (!canExport())
        return;
    const bool pdf = format == ImageFormat::Pdf;
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("png");
    const QString path =
        m_prompts.saveFile({QStringLiteral("Exporter le graphique"), suggestedPath(suffix),
                            pdf ? QStringLiteral("Document PDF (*.pdf)") : QStringLiteral("Image PNG (*.png)"), suffix,
                            true, QStringLiteral("export")});
    if (!path.isEmpty())
        exportImage(withSuffix(path, suffix), format, size);
}

void ChartExporter::chooseCsvFile()
{
    if (!canExport())
        return;
    const QString path = m_prompts.saveFile({m_texts.csvDialogTitle, suggestedPath(QStringLiteral("csv")),
                                             QStringLiteral("Fichier CSV (*.csv)"), QStringLiteral("csv"), true,
                                             QStringLiteral("export")});
    if (!path.isEmpty())
        exportCsv(withSuffix(path, QStringLiteral("csv")));
}

bool ChartExporter::exportImage(const QString& path, ImageFormat format, ImageSize size)
{
    return told(m_view.writeImage(path, format, size, m_texts.windowTitle));
}

bool ChartExporter::exportCsv(const QString& path)
{
    if (!canExport())
        return false;
    if (!told(writeExportedFile(path, writeCsv)))
        return false;
    if (!notesShown)
        return true;
    const RecordingNotes notes = notesShown();
    const QString notesPath = notesPathFor(path);
    if (notes.empty() && !QFileInfo::exists(notesPath))
        return true;
    return told(writeNotesFile(notesPath, notes));
}

}  // namespace kavorn
