#pragma once

#include "gui/widgets/PictureControl.h"

namespace kavorn {

// A small 20 x 20 push button drawn from pictures: "boutonhaut" at rest and
// "boutonbas" while any mouse button is held down on it. Built like the red
// button, but it keeps the image control's opaque background.
class DorelButton : public PictureButton {
    Q_OBJECT

public:
    explicit DorelButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(20, 20); }
};

}  // namespace kavorn
