#include "gui/chart/ChartExporter.h"

#include "core/files/FileError.h"
#include "core/files/NotesFile.h"
#include "core/files/WholeFile.h"
#include "gui/Prompts.h"
#include "gui/chart/ChartView.h"

#include <QApplication>
#include <QFileInfo>

#include <utility>

namespace kavorn {

namespace {

// Writes an exported file whole through `write`, under the wait cursor: the
// file is on disk only when every byte is (an earlier file of that name
// stays otherwise); the failure says why, naming the file.
Result<> writeExportedFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WholeFile file(path);
    Result<> written = file.open();
    if (written) {
        // A refused write is kept by the file: commit() says it.
        write(file.device());
        written = file.commit();
    }
    QApplication::restoreOverrideCursor();
    return written;
}

}  // namespace

ChartExporter::ChartExporter(Prompts& prompts, ChartView& view, ExportedChart exported)
    : m_prompts(prompts), m_view(view), m_exported(std::move(exported))
{
}

bool ChartExporter::canExport()
{
    if (m_exported.hasContent && m_exported.hasContent())
        return true;
    m_prompts.warn(m_exported.windowTitle, m_exported.nothingShown);
    return false;
}

bool ChartExporter::told(const Result<>& written)
{
    if (!written)
        m_prompts.warn(m_exported.windowTitle, written.reason());
    return written.ok();
}

QString ChartExporter::chosenFile(const FileChoice& choice)
{
    const QString answer = m_prompts.saveFile(choice);
    // The dialog adds the suffix to a name without one before it asks about
    // replacing the file; a name with a suffix of its own is kept as it is.
    // Where the dialog left the name bare the suffix is added here, and the
    // question asked here.
    if (answer.isEmpty() || QFileInfo(answer).fileName().contains(QLatin1Char('.')))
        return answer;
    const QString path = answer + QLatin1Char('.') + choice.defaultSuffix;
    if (!QFileInfo::exists(path))
        return path;
    const bool replace = m_prompts.confirm(
        m_exported.windowTitle,
        QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?").arg(shownPath(path)), false);
    return replace ? path : QString();
}

void ChartExporter::chooseImageFile(ImageFormat format, ImageSize size)
{
    if (!canExport())
        return;
    const bool pdf = format == ImageFormat::Pdf;
    const QString suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("png");
    const QString path = chosenFile({QStringLiteral("Exporter le graphique"), m_exported.suggestedPath(suffix),
                                     pdf ? QStringLiteral("Document PDF (*.pdf)") : QStringLiteral("Image PNG (*.png)"),
                                     suffix, true, QStringLiteral("export")});
    if (!path.isEmpty())
        exportImage(path, format, size);
}

void ChartExporter::chooseCsvFile()
{
    if (!canExport())
        return;
    const QString path =
        chosenFile({m_exported.csvDialogTitle, m_exported.suggestedPath(QStringLiteral("csv")),
                    QStringLiteral("Fichier CSV (*.csv)"), QStringLiteral("csv"), true, QStringLiteral("export")});
    if (!path.isEmpty())
        exportCsv(path);
}

bool ChartExporter::exportImage(const QString& path, ImageFormat format, ImageSize size)
{
    return told(m_view.writeImage(path, format, size, m_exported.windowTitle));
}

bool ChartExporter::exportCsv(const QString& path)
{
    if (!canExport())
        return false;
    if (!told(writeExportedFile(path, m_exported.writeCsv)))
        return false;
    if (!m_exported.notesShown)
        return true;
    const RecordingNotes notes = m_exported.notesShown();
    const QString notesPath = notesPathFor(path);
    if (notes.empty() && !QFileInfo::exists(notesPath))
        return true;
    return told(writeNotesFile(notesPath, notes));
}

}  // namespace kavorn
