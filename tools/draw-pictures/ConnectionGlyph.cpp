/*
 * Paints a serial plug from back to front on one transparent canvas. connectionGlyph() creates the
 * painter and passes it through the drawing steps; each one covers part of the step before, so
 * their order decides what is seen. The coordinates are fixed for a 38 x 38 canvas, with hood,
 * flange and shell centred on x = 19.
 */
#include "Drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace drawing {

// ---------------------------------------------------------------------------
// Connection glyph, 38 x 38: the D-sub 9 connector of a serial cable.

namespace {

// Runs clockwise and rounds each corner with a quadratic curve whose control point is the sharp
// corner. A side moves inwards by slant over the full height, so after radius units down it has
// moved slant * radius / height: 2.6 * 2.2 / 12, about 0.48, for the outer shell. This keeps the
// ends of the curves on the slanted sides. The height must not be zero.
QPainterPath dsubShell(const QRectF& r, qreal slant, qreal radius)
{
    // A trapezoid, wider at the top, with rounded corners.
    QPainterPath path;
    const QPointF tl = r.topLeft(), tr = r.topRight();
    const QPointF br(r.right() - slant, r.bottom()), bl(r.left() + slant, r.bottom());
    path.moveTo(tl + QPointF(radius, 0));
    path.lineTo(tr - QPointF(radius, 0));
    path.quadTo(tr, tr + QPointF(-slant * radius / r.height(), radius));
    path.lineTo(br + QPointF(slant * radius / r.height(), -radius));
    path.quadTo(br, br - QPointF(radius, 0));
    path.lineTo(bl + QPointF(radius, 0));
    path.quadTo(bl, bl + QPointF(-slant * radius / r.height(), -radius));
    path.lineTo(tl + QPointF(slant * radius / r.height(), radius));
    path.quadTo(tl, tl + QPointF(radius, 0));
    path.closeSubpath();
    return path;
}

// The wire starts at y = 26 and the hood, painted after it, reaches down to 28, which hides the
// joint.
void drawCableAndHood(QPainter& p)
{
    // Cable leaving downwards with a strain relief.
    QLinearGradient cable(QPointF(15, 0), QPointF(23, 0));
    cable.setColorAt(0.0, QColor(40, 44, 52));
    cable.setColorAt(0.5, QColor(110, 116, 128));
    cable.setColorAt(1.0, QColor(30, 32, 38));
    p.setPen(Qt::NoPen);
    p.setBrush(cable);
    QPainterPath wire;
    wire.moveTo(16.5, 26);
    wire.cubicTo(16.5, 31, 18, 34, 16, 38);
    wire.lineTo(21.5, 38);
    wire.cubicTo(23.5, 34, 21.5, 31, 21.5, 26);
    wire.closeSubpath();
    p.drawPath(wire);

    // Moulded hood.
    QLinearGradient hood(QPointF(0, 17), QPointF(0, 28));
    hood.setColorAt(0.0, QColor(88, 94, 106));
    hood.setColorAt(1.0, QColor(36, 40, 48));
    p.setBrush(hood);
    p.setPen(QPen(QColor(20, 22, 28), 0.8));
    p.drawRoundedRect(QRectF(9.5, 18, 19, 10), 2.5, 2.5);
}

// Metal flange with its two screws.
void drawFlange(QPainter& p)
{
    QLinearGradient flange(QPointF(0, 11), QPointF(0, 20));
    flange.setColorAt(0.0, QColor(236, 238, 242));
    flange.setColorAt(0.5, QColor(170, 175, 184));
    flange.setColorAt(1.0, QColor(110, 114, 122));
    p.setBrush(flange);
    p.setPen(QPen(QColor(64, 68, 76), 0.8));
    p.drawRoundedRect(QRectF(1.5, 11.5, 35, 8), 2.0, 2.0);
    // The screws lie outside the span from 8.5 to 29.5 that the shell covers later, so both stay
    // visible.
    for (qreal x : {5.5, 32.5}) {
        QRadialGradient screw(QPointF(x - 0.6, 14.8), 2.6);
        screw.setColorAt(0.0, QColor(255, 255, 255));
        screw.setColorAt(1.0, QColor(120, 124, 132));
        p.setBrush(screw);
        p.setPen(QPen(QColor(60, 62, 70), 0.6));
        p.drawEllipse(QPointF(x, 15.5), 2.2, 2.2);
        p.setPen(QPen(QColor(60, 62, 70), 0.7));
        p.drawLine(QPointF(x - 1.3, 15.5), QPointF(x + 1.3, 15.5));
    }
}

// The D-shaped shell seen from the front, and its pins.
void drawShellAndPins(QPainter& p)
{
    const QRectF shellRect(8.5, 3.5, 21, 12);
    QLinearGradient shell(shellRect.topLeft(), shellRect.bottomLeft());
    shell.setColorAt(0.0, QColor(245, 246, 248));
    shell.setColorAt(1.0, QColor(140, 145, 154));
    p.setBrush(shell);
    p.setPen(QPen(QColor(70, 74, 82), 0.8));
    p.drawPath(dsubShell(shellRect, 2.6, 2.2));

    // The slant shrinks with the height, 2.0 over 9 against 2.6 over 12, so the sides stay nearly
    // parallel to the shell's.
    const QRectF insertRect = shellRect.adjusted(1.6, 1.5, -1.6, -1.5);
    QLinearGradient insert(insertRect.topLeft(), insertRect.bottomLeft());
    insert.setColorAt(0.0, QColor(30, 52, 96));
    insert.setColorAt(1.0, QColor(18, 30, 60));
    p.setBrush(insert);
    p.setPen(Qt::NoPen);
    p.drawPath(dsubShell(insertRect, 2.0, 1.6));

    auto pin = [&](qreal x, qreal y) {
        QRadialGradient gold(QPointF(x - 0.3, y - 0.3), 1.2);
        gold.setColorAt(0.0, QColor(255, 240, 170));
        gold.setColorAt(1.0, QColor(196, 150, 40));
        p.setBrush(gold);
        p.drawEllipse(QPointF(x, y), 0.95, 0.95);
    };
    // The rows run from 12.4 to 25.6 and from 14.05 to 23.95: both are centred on x = 19, the
    // lower one shifted by half the 3.3 pitch.
    for (int i = 0; i < 5; ++i)
        pin(12.4 + i * 3.3, 7.3);
    for (int i = 0; i < 4; ++i)
        pin(14.05 + i * 3.3, 11.2);
}

}  // namespace

QImage connectionGlyph()
{
    QImage image = canvas(38, 38);
    QPainter p(&image);
    antialias(p);
    drawCableAndHood(p);
    drawFlange(p);
    drawShellAndPins(p);
    return image;
}

}  // namespace drawing
