#pragma once

#include "widgets/PictureControl.h"

namespace kavorn {

// Small 20 x 20 push button: "boutonhaut" at rest, "boutonbas" while held down.
// Opaque unless Transparent is set.
class TDorelButton : public TPictureButton
{
    Q_OBJECT

public:
    explicit TDorelButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(20, 20); }
};

}  // namespace kavorn
