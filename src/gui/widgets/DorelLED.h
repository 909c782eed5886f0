#pragma once

#include "gui/widgets/PictureControl.h"

namespace kavorn {

// A 20 x 20 indicator lamp drawn from pictures. Dark it shows "LedNoir"; lit
// it shows the picture of its colour: "LedRouge", "LedVert", "LedOrange" or
// "LedBleu". A new lamp is dark and red. Changing the colour of a dark lamp
// keeps it dark; the new colour shows when it is lit.
class DorelLED : public PictureControl {
    Q_OBJECT
    Q_PROPERTY(bool Light READ light WRITE setLight)
    Q_PROPERTY(Color Color READ color WRITE setColor)

public:
    // The values are those stored for the lamp's colour: 0 to 3.
    enum Color { Red = 0, Green = 1, Orange = 2, Blue = 3 };
    Q_ENUM(Color)

    explicit DorelLED(QWidget* parent = nullptr);

    bool light() const { return m_light; }
    void setLight(bool light);

    Color color() const { return m_color; }
    void setColor(Color color);

    QSize sizeHint() const override { return QSize(20, 20); }

private:
    bool m_light = false;
    Color m_color = Red;
};

}  // namespace kavorn
