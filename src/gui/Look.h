#pragma once
// Fonts and colours of the windows. The windows ask for Arial at a pixel
// height; on Linux the metric-compatible Liberation Sans stands in for it.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace kavorn::look {

inline const QColor clBlack(0, 0, 0);
inline const QColor clNavy(0, 0, 0x80);
inline const QColor clMaroon(0x80, 0, 0);
inline const QColor clPurple(0x80, 0, 0x80);
inline const QColor clGreen(0, 0x80, 0);
inline const QColor clRed(0xFF, 0, 0);
inline const QColor clGray(0x80, 0x80, 0x80);
inline const QColor clSilver(0xC0, 0xC0, 0xC0);

inline QFont arial(int pixelHeight, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// Sets the colour of a control's text (labels, edits, buttons alike).
inline void setTextColor(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

inline QColor textColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

}  // namespace kavorn::look
