/*
 * Paints the icon from back to front on one canvas: shadow, sky tile, stars and eclipse, light
 * curve, then the rim. The order matters, since each layer covers the ones before it.
 */
#include "Drawing.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

namespace drawing {

// ---------------------------------------------------------------------------
// Application icon, 256 x 256: an eclipse over a light curve in a rounded tile.

QImage appIcon()
{
    QImage image = canvas(256, 256);
    QPainter p(&image);
    antialias(p);

    const QRectF tile(8, 8, 240, 240);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 46, 46);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // The tile ends at y = 248, so a shadow 4 lower still fits in the 256 pixels.
    p.drawPath(tilePath.translated(0, 4));

    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0.0, QColor(6, 10, 34));
    sky.setColorAt(0.6, QColor(20, 38, 92));
    sky.setColorAt(1.0, QColor(58, 72, 140));
    p.setBrush(sky);
    p.drawPath(tilePath);

    p.save();
    // Keeps the stars, the eclipse and the wide curve strokes inside the rounded corners until the
    // restore below.
    p.setClipPath(tilePath);
    drawStars(p, tile, 90, 7, 1.6);
    drawEclipse(p, QPointF(128, 104), 34, 11);

    // The light curve the photometer records: flat, then the dip of totality.
    QPainterPath curve;
    const qreal base = 196, depth = 34;
    for (int x = 8; x <= 248; ++x) {
        const qreal u = (x - 128) / 38.0;
        // y grows downwards, so adding the dip lowers the curve: y is about 180 at x = 8, 192.5 at
        // x = 166 (u = 1) and 214 at x = 128. The fourth power gives a flatter floor and steeper
        // sides than a square would.
        const qreal dip = depth * std::exp(-u * u * u * u);
        const qreal y = base - 16 + dip;
        if (x == 8)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    QPen glow(QColor(120, 230, 255, 70), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(glow);
    p.drawPath(curve);
    p.setPen(QPen(QColor(150, 240, 255), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    p.restore();

    // Glassy rim.
    QLinearGradient rim(tile.topLeft(), tile.bottomLeft());
    rim.setColorAt(0.0, QColor(255, 255, 255, 110));
    rim.setColorAt(1.0, QColor(255, 255, 255, 20));
    p.setPen(QPen(QBrush(rim), 3));
    p.setBrush(Qt::NoBrush);
    // Half the pen width is 1.5, so this inset puts the stroke's outer edge on the tile's edge.
    p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 45, 45);
    return image;
}

}  // namespace drawing
