/*
 * Paints two pictures that differ only in the arrow: the same instrument stands on the right, and
 * the arrow's colours and the order of its end points tell reading from writing. The instrument is
 * painted first, so the arrow and its shadow lie on top.
 */
#include "Drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace drawing {

// ---------------------------------------------------------------------------
// Read and write glyphs, 25 x 25: the photometer and an arrow leaving it
// (read from the instrument) or entering it (write to the instrument).

namespace {

// The parts keep fixed distances from the edges of body: the screen ends 10.7 below the top and
// the key starts 4 above the bottom, so a body less than 14.7 high would make them overlap. The
// height of 20 used here leaves a gap of 5.3.
void drawSmallInstrument(QPainter& p, const QRectF& body)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(body.translated(0.6, 0.9), 2.4, 2.4);

    QLinearGradient shell(body.topLeft(), body.topRight());
    shell.setColorAt(0.0, QColor(64, 72, 88));
    shell.setColorAt(0.5, QColor(40, 46, 58));
    shell.setColorAt(1.0, QColor(24, 28, 36));
    p.setBrush(shell);
    p.setPen(QPen(QColor(14, 16, 22), 0.7));
    p.drawRoundedRect(body, 2.4, 2.4);

    // Lens on top.
    const QPointF lens(body.center().x(), body.top() + 3.2);
    QRadialGradient glass(lens + QPointF(-0.5, -0.5), 2.0);
    glass.setColorAt(0.0, QColor(190, 230, 255));
    glass.setColorAt(1.0, QColor(30, 70, 130));
    p.setBrush(glass);
    p.setPen(QPen(QColor(170, 176, 186), 0.6));
    p.drawEllipse(lens, 1.8, 1.8);

    // Display.
    const QRectF screen(body.left() + 1.6, body.top() + 6.3, body.width() - 3.2, 4.4);
    QLinearGradient lcd(screen.topLeft(), screen.bottomLeft());
    lcd.setColorAt(0.0, QColor(180, 226, 150));
    lcd.setColorAt(1.0, QColor(120, 180, 96));
    p.setBrush(lcd);
    p.setPen(Qt::NoPen);
    p.drawRect(screen);
    p.setPen(QPen(QColor(30, 60, 24), 0.7));
    p.drawLine(QPointF(screen.left() + 1, screen.center().y()), QPointF(screen.right() - 1, screen.center().y()));

    // Red key.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 32));
    p.drawEllipse(QPointF(body.center().x(), body.bottom() - 2.6), 1.4, 1.4);
}

// The sign in dir lets one outline serve both directions: the base of the head lies 5.4 before the
// tip, at 6.6 when going from 13.0 to 1.2 and at 7.6 on the way back. Only from.y() sets the
// height, and the ends must be more than 5.4 apart or the shaft would fold back.
void drawArrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& light, const QColor& dark)
{
    // A fat arrow from `from` to `to` (horizontal), glossy.
    const qreal dir = to.x() > from.x() ? 1.0 : -1.0;
    const qreal y = from.y();
    const qreal headLen = 5.4, shaft = 2.3, head = 5.2;
    QPainterPath arrow;
    arrow.moveTo(from.x(), y - shaft);
    arrow.lineTo(to.x() - dir * headLen, y - shaft);
    arrow.lineTo(to.x() - dir * headLen, y - head);
    arrow.lineTo(to.x(), y);
    arrow.lineTo(to.x() - dir * headLen, y + head);
    arrow.lineTo(to.x() - dir * headLen, y + shaft);
    arrow.lineTo(from.x(), y + shaft);
    arrow.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawPath(arrow.translated(0.6, 0.9));

    // The gradient spans the full height of the head from top to bottom, so the light comes from
    // above in either direction.
    QLinearGradient fill(QPointF(0, y - head), QPointF(0, y + head));
    fill.setColorAt(0.0, light);
    fill.setColorAt(1.0, dark);
    p.setBrush(fill);
    p.setPen(QPen(dark.darker(150), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
}

}  // namespace

QImage readGlyph()
{
    QImage image = canvas(25, 25);
    QPainter p(&image);
    antialias(p);
    drawSmallInstrument(p, QRectF(13.5, 2.5, 9.5, 20));
    drawArrow(p, QPointF(13.0, 13.5), QPointF(1.2, 13.5), QColor(150, 232, 120), QColor(30, 130, 40));
    return image;
}

QImage writeGlyph()
{
    QImage image = canvas(25, 25);
    QPainter p(&image);
    antialias(p);
    drawSmallInstrument(p, QRectF(13.5, 2.5, 9.5, 20));
    drawArrow(p, QPointF(1.2, 13.5), QPointF(13.0, 13.5), QColor(255, 200, 110), QColor(210, 90, 10));
    return image;
}

}  // namespace drawing
