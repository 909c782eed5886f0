/*
 * Push button with an off and an on picture, made transparent again after each picture change.
 */
#include "widgets/BoutonRouge.h"

namespace kavorn {

TBoutonRouge::TBoutonRouge(QWidget* parent)
    : TPictureButton(QStringLiteral("BoutonRougeOFF"), QStringLiteral("BoutonRougeON"), parent)
{
    resize(50, 50);
    // The base constructor loads the first picture without calling pictureChanged(), so
    // transparency is set here.
    setTransparent(true);
}

void TBoutonRouge::pictureChanged()
{
    setTransparent(true);
}

}  // namespace kavorn
