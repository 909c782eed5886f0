/*
 * Builds the export menu, completes chosen file names and writes files through a caller's
 * function. The menu only reports the format and size picked; asking for a path and writing are
 * left to the callback.
 */
#include "gui/chart/ChartExport.h"

#include "core/files/WholeFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

namespace kavorn {

QMenu* makeImageMenu(QWidget* parent, const std::function<void(ImageFormat, ImageSize)>& chosen)
{
    const struct {
        const char* text;
        ImageFormat format;
        // The picture measures layout × scale: 1920 × 1080 at scale 2 gives 3840 × 2160, with
        // texts twice as large. An empty size stands for the one on screen.
        ImageSize size;
    } choices[] = {
        {"Image PNG à la taille affichée...", ImageFormat::Png, {}},
        {"Image PNG 1920 × 1080...", ImageFormat::Png, {QSize(1920, 1080), 1}},
        {"Image PNG 3840 × 2160 (textes agrandis)...", ImageFormat::Png, {QSize(1920, 1080), 2}},
        // Page sizes in points: the chart's texts keep their size on paper.
        {"Document PDF à la taille affichée...", ImageFormat::Pdf, {}},
        {"Document PDF A4 paysage...", ImageFormat::Pdf, {QSize(842, 595), 1}},
        {"Document PDF A3 paysage...", ImageFormat::Pdf, {QSize(1191, 842), 1}},
    };
    auto* menu = new QMenu(parent);
    for (const auto& c : choices) {
        // True once, before the fourth entry: the separator itself counts as an action. It relies
        // on exactly three PNG choices coming first.
        if (c.format == ImageFormat::Pdf && menu->actions().size() == 3)
            menu->addSeparator();
        // The callback and choice are copied, since the menu outlives this call and its table.
        QObject::connect(menu->addAction(QString::fromUtf8(c.text)), &QAction::triggered, menu,
                         [chosen, format = c.format, size = c.size] { chosen(format, size); });
    }
    return menu;
}

Result<> writeExportedFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WholeFile file(path);
    Result<> written = file.open();
    // When opening fails, `write` is not called and that failure is returned.
    if (written) {
        // A refused write is kept by the file: commit() says it.
        write(file.device());
        written = file.commit();
    }
    QApplication::restoreOverrideCursor();
    return written;
}

QString withSuffix(QString path, const QString& suffix)
{
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + suffix;
    return path;
}

}  // namespace kavorn
