/*
 * Gives the shared picture button its two pictures and starting size.
 */
#include "widgets/DorelButton.h"

namespace kavorn {

TDorelButton::TDorelButton(QWidget* parent)
    : TPictureButton(QStringLiteral("boutonhaut"), QStringLiteral("boutonbas"), parent)
{
    resize(20, 20);
}

}  // namespace kavorn
