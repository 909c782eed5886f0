/*
 * Shows a lamp by choosing a picture from two stored values, lit state and colour; each setter
 * stores its value and reloads the picture.
 */
#include "widgets/DorelLED.h"

namespace kavorn {

TDorelLED::TDorelLED(QWidget* parent) : TPictureControl(parent)
{
    resize(20, 20);
    // Loads the dark picture; until a picture is loaded, nothing is painted.
    setLight(false);
}

QString TDorelLED::litPictureName(TLedColor color)
{
    switch (color) {
    case coRed:
        return QStringLiteral("LedRouge");
    case coGreen:
        return QStringLiteral("LedVert");
    case coOrange:
        return QStringLiteral("LedOrange");
    case coBlue:
        return QStringLiteral("LedBleu");
    }
    return QStringLiteral("LedRouge");
}

void TDorelLED::setLight(bool light)
{
    m_light = light;
    showState();
}

void TDorelLED::setColor(TLedColor color)
{
    // A colour set while the lamp is dark shows at the next setLight(true).
    m_color = color;
    showState();
}

void TDorelLED::showState()
{
    loadPicture(m_light ? litPictureName(m_color) : QStringLiteral("LedNoir"));
}

}  // namespace kavorn
