/*
 * Paints one round lamp on a transparent canvas from back to front: glow or shadow, bezel, dome,
 * highlight. A lit lamp takes its shades from the given colour, while a dark one ignores that
 * colour and uses fixed greys.
 */
#include "Drawing.h"

#include <QLinearGradient>
#include <QRadialGradient>

namespace drawing {

// ---------------------------------------------------------------------------
// LEDs, 20 x 20: a dark bezel and a glass dome, lit or dark.

QImage led(const QColor& lit, bool on)
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    antialias(p);
    const QPointF c(10, 10);

    if (on) {
        // Glow around the lamp.
        QRadialGradient glow(c, 10);
        QColor g0 = lit;
        g0.setAlpha(110);
        QColor g1 = lit;
        g1.setAlpha(0);
        // The colour is constant up to radius 6 and fades out at 10. The bezel of radius 8.2 hides
        // the inner part, so only a faint outer ring shows.
        glow.setColorAt(0.6, g0);
        glow.setColorAt(1.0, g1);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 10, 10);
    } else {
        softShadow(p, c + QPointF(0.3, 0.8), 9.6, 70);
    }

    // Bezel.
    QLinearGradient bezel(QPointF(3, 2), QPointF(17, 18));
    bezel.setColorAt(0.0, QColor(200, 203, 208));
    bezel.setColorAt(1.0, QColor(58, 60, 66));
    p.setPen(QPen(QColor(40, 40, 44), 0.7));
    p.setBrush(bezel);
    p.drawEllipse(c, 8.2, 8.2);

    // Dome.
    const qreal r = 6.3;
    QRadialGradient dome(c + QPointF(-1.4, -1.6), r * 1.3, c + QPointF(-1.6, -2.2));
    if (on) {
        // For a bright colour, such as a red of value 238, 175 percent exceeds 255; Qt then lowers
        // the saturation, so the lit centre turns paler.
        dome.setColorAt(0.0, lit.lighter(175));
        dome.setColorAt(0.45, lit);
        dome.setColorAt(1.0, lit.darker(190));
    } else {
        dome.setColorAt(0.0, QColor(92, 94, 100));
        dome.setColorAt(0.5, QColor(38, 40, 44));
        dome.setColorAt(1.0, QColor(10, 10, 12));
    }
    p.setPen(QPen(QColor(0, 0, 0, 150), 0.6));
    p.setBrush(dome);
    p.drawEllipse(c, r, r);

    // Glass highlight.
    QRadialGradient glint(c + QPointF(-1.9, -2.5), 2.8);
    glint.setColorAt(0.0, QColor(255, 255, 255, on ? 235 : 150));
    glint.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glint);
    p.drawEllipse(c + QPointF(-1.9, -2.5), 2.8, 2.1);
    return image;
}

}  // namespace drawing
