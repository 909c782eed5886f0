#pragma once

#include "widgets/PictureControl.h"

namespace kavorn {

// A 20 x 20 indicator lamp: dark ("LedNoir") or lit in one of four colours.
// A new LED is dark and its colour is red.
class TDorelLED : public TPictureControl
{
    Q_OBJECT
    Q_PROPERTY(bool Light READ Light WRITE setLight)
    Q_PROPERTY(TLedColor Color READ Color WRITE setColor)

public:
    enum TLedColor { coRed = 0, coGreen = 1, coOrange = 2, coBlue = 3 };
    Q_ENUM(TLedColor)

    explicit TDorelLED(QWidget* parent = nullptr);

    bool Light() const { return m_light; }
    void setLight(bool light);

    TLedColor Color() const { return m_color; }
    void setColor(TLedColor color);

    QSize sizeHint() const override { return QSize(20, 20); }

    // Picture shown when lit in the given colour.
    static QString litPictureName(TLedColor color);

private:
    void showState();

    bool m_light = false;
    TLedColor m_color = coRed;
};

}  // namespace kavorn
