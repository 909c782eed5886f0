#pragma once
// What the viewer and the comparison offer alike for writing their chart
// to a file: the sizes of the "Image..." menu and the suffix a chosen name
// is given.

#include "core/base/Result.h"

#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QMenu;
class QWidget;

namespace kavorn {

// Image files a chart is exported to, and at what size.
enum class ImageFormat { Png, Pdf };
struct ImageSize {
    QSize layout;      // size the chart is laid out at; empty: its size on screen
    double scale = 1;  // PNG pixels per laid-out pixel
};

// The "Image..." menu: PNG at the size shown, 1920 × 1080 and 3840 × 2160,
// then PDF at the size shown, A4 and A3 landscape. `chosen` is called with
// the choice.
QMenu* makeImageMenu(QWidget* parent, const std::function<void(ImageFormat, ImageSize)>& chosen);

// Writes an exported file whole through `write`, under the wait cursor:
// the file is on disk only when every byte is (an earlier file of that name
// stays otherwise); the failure says why, naming the file.
Result<> writeExportedFile(const QString& path, const std::function<void(QIODevice&)>& write);

// The path chosen for an export, with the file type's suffix added when the
// name has none of it: "nuit" -> "nuit.png", "nuit.PNG" stays.
QString withSuffix(QString path, const QString& suffix);

}  // namespace kavorn
