/*
 * A PictureButton with its own pictures, kept transparent after each picture change.
 */
#include "gui/widgets/RedButton.h"

namespace kavorn {

RedButton::RedButton(QWidget* parent)
    : PictureButton(QStringLiteral("BoutonRougeOFF"), QStringLiteral("BoutonRougeON"), parent)
{
    resize(50, 50);
    // Needed here too: the base constructor makes the control opaque, and pictureChanged() first
    // runs at a press.
    setTransparent(true);
}

void RedButton::pictureChanged()
{
    setTransparent(true);
}

}  // namespace kavorn
