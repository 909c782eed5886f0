#pragma once

#include "gui/widgets/PictureControl.h"

namespace kavorn {

// The red round push button of the acquisition page: 50 x 50, transparent,
// "BoutonRougeOFF" at rest and "BoutonRougeON" while any mouse button is
// held down on it. What a press means is up to the clicked() handler.
class RedButton : public PictureButton {
    Q_OBJECT

public:
    explicit RedButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(50, 50); }

protected:
    void pictureChanged() override;
};

}  // namespace kavorn
