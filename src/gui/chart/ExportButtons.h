#pragma once
// The "CSV..." and "Image..." buttons of a window that shows a chart, tied
// to its exporter: "Image..." opens the menu of sizes (PNG at the size
// shown, 1920 × 1080 and 3840 × 2160, then PDF at the size shown, A4 and A3
// landscape). Each window names them and says in their tooltips what it
// exports; it lays them out itself.

#include <QString>

class QToolButton;
class QWidget;

namespace kavorn {

class ChartExporter;

struct ExportButtonLook {
    const char* csvName;
    QString csvTip;
    const char* imageName;
    QString imageTip;
};

struct ExportButtons {
    QToolButton* csv = nullptr;
    QToolButton* image = nullptr;
};

// The exporter must outlive the buttons.
ExportButtons makeExportButtons(QWidget* parent, ChartExporter& exporter, const ExportButtonLook& look);

}  // namespace kavorn
