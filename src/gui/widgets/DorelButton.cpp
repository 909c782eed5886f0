/*
 * Gives PictureButton its two pictures and a starting size; press handling is inherited.
 */
#include "gui/widgets/DorelButton.h"

namespace kavorn {

DorelButton::DorelButton(QWidget* parent)
    : PictureButton(QStringLiteral("boutonhaut"), QStringLiteral("boutonbas"), parent)
{
    resize(20, 20);
}

}  // namespace kavorn
