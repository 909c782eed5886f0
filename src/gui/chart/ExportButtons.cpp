/*
 * Builds a chart window's two export buttons. The CSV button calls the exporter directly, while
 * the image button opens a menu made from a table of formats and sizes, each entry passing its own
 * pair to the exporter. The connections hold the exporter by reference.
 */
#include "gui/chart/ExportButtons.h"

#include "gui/ObjectNames.h"
#include "gui/chart/ChartExporter.h"

#include <QMenu>
#include <QToolButton>

namespace kavorn {

namespace {

QMenu* makeImageMenu(QWidget* parent, ChartExporter& exporter)
{
    const struct {
        const char* text;
        ImageFormat format;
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
    menu->setObjectName(names::ImageSizeMenu);
    for (const auto& c : choices) {
        // The separator goes in once, before the first PDF entry: it counts as an action itself,
        // so the size is past 3 afterwards. Adding or removing a PNG entry means changing this 3.
        if (c.format == ImageFormat::Pdf && menu->actions().size() == 3)
            menu->addSeparator();
        // Format and size are copied because the table is gone once the function returns.
        QObject::connect(menu->addAction(QString::fromUtf8(c.text)), &QAction::triggered, menu,
                         [&exporter, format = c.format, size = c.size] { exporter.chooseImageFile(format, size); });
    }
    return menu;
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

}  // namespace

ExportButtons makeExportButtons(QWidget* parent, ChartExporter& exporter, const ExportButtonLook& look)
{
    ExportButtons made;
    made.csv = makeButton(parent, look.csvName, QStringLiteral("CSV..."), look.csvTip);
    QObject::connect(made.csv, &QToolButton::clicked, made.csv, [&exporter] { exporter.chooseCsvFile(); });
    made.image = makeButton(parent, look.imageName, QStringLiteral("Image..."), look.imageTip);
    made.image->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the menu's parent and deletes it.
    made.image->setMenu(makeImageMenu(made.image, exporter));
    return made;
}

}  // namespace kavorn
