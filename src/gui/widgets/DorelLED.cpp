#include "gui/widgets/DorelLED.h"

namespace kavorn {

namespace {

QString pictureName(bool light, DorelLED::Color color)
{
    if (!light)
        return QStringLiteral("LedNoir");
    switch (color) {
        case DorelLED::Red:
            return QStringLiteral("LedRouge");
        case DorelLED::Green:
            return QStringLiteral("LedVert");
        case DorelLED::Orange:
            return QStringLiteral("LedOrange");
        case DorelLED::Blue:
            return QStringLiteral("LedBleu");
    }
    // A colour outside the four (e.g. a stray number written to the
    // property) has no picture of its own: the lamp looks dark.
    return QStringLiteral("LedNoir");
}

}  // namespace

DorelLED::DorelLED(QWidget* parent) : PictureControl(parent)
{
    resize(20, 20);
    setLight(false);
}

void DorelLED::setLight(bool light)
{
    m_light = light;
    loadPicture(pictureName(m_light, m_color));
}

void DorelLED::setColor(Color color)
{
    m_color = color;
    loadPicture(pictureName(m_light, m_color));
}

}  // namespace kavorn
