#include "Drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace drawing {

// ---------------------------------------------------------------------------
// Reload glyph for the viewer, 32 x 32: an open folder and a circular arrow.

namespace {

// An open folder with a sheet inside.
void drawFolder(QPainter& p)
{
    // Folder back.
    QPainterPath back;
    back.moveTo(2, 7);
    back.lineTo(11, 7);
    back.lineTo(13.5, 9.5);
    back.lineTo(26, 9.5);
    back.lineTo(26, 26);
    back.lineTo(2, 26);
    back.closeSubpath();
    QLinearGradient backFill(QPointF(0, 7), QPointF(0, 26));
    backFill.setColorAt(0.0, QColor(236, 188, 74));
    backFill.setColorAt(1.0, QColor(190, 132, 28));
    p.setBrush(backFill);
    p.setPen(QPen(QColor(140, 94, 16), 0.9));
    p.drawPath(back);

    // A sheet inside.
    p.setBrush(QColor(252, 252, 250));
    p.setPen(QPen(QColor(170, 170, 170), 0.6));
    p.drawRect(QRectF(5, 11, 17, 12));

    // Folder front, opened.
    QPainterPath front;
    front.moveTo(1.5, 26.5);
    front.lineTo(5.5, 14.5);
    front.lineTo(29.5, 14.5);
    front.lineTo(25.5, 26.5);
    front.closeSubpath();
    QLinearGradient frontFill(QPointF(0, 14.5), QPointF(0, 26.5));
    frontFill.setColorAt(0.0, QColor(255, 222, 120));
    frontFill.setColorAt(1.0, QColor(226, 164, 46));
    p.setBrush(frontFill);
    p.setPen(QPen(QColor(150, 100, 18), 0.9));
    p.drawPath(front);
}

// A circular arrow on a small disc centred on c.
void drawReloadBadge(QPainter& p, const QPointF& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(c + QPointF(0.5, 0.8), 7.6, 7.6);
    QRadialGradient disc(c + QPointF(-2, -2), 9);
    disc.setColorAt(0.0, QColor(120, 200, 255));
    disc.setColorAt(1.0, QColor(20, 96, 180));
    p.setBrush(disc);
    p.setPen(QPen(QColor(10, 60, 120), 0.8));
    p.drawEllipse(c, 7.5, 7.5);

    p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arcRect(c.x() - 4.2, c.y() - 4.2, 8.4, 8.4);
    p.drawArc(arcRect, 100 * 16, 260 * 16);
    // Head at the start of the arc (100 degrees), pointing clockwise.
    const qreal a = qDegreesToRadians(100.0);
    const QPointF tip(c.x() + 4.2 * std::cos(a), c.y() - 4.2 * std::sin(a));
    QPolygonF headPoly;
    headPoly << tip + QPointF(-2.9, -2.6) << tip + QPointF(2.2, 0.2) << tip + QPointF(-2.5, 2.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(headPoly);
}

}  // namespace

QImage reloadGlyph()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    antialias(p);
    drawFolder(p);
    // Lower right.
    drawReloadBadge(p, QPointF(23.5, 22.5));
    return image;
}

}  // namespace drawing
