#include "Drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace drawing {

// ---------------------------------------------------------------------------
// Red button, 50 x 50: a chromed bezel ring holding a glossy red dome.

namespace {

// The shadow, the bezel ring and the groove the dome sits in, around c.
void paintBezel(QPainter& p, const QPointF& c)
{
    softShadow(p, c + QPointF(0.6, 1.6), 24.2, 90);

    // Bezel: brushed metal ring.
    QLinearGradient ring(QPointF(6, 4), QPointF(44, 46));
    ring.setColorAt(0.0, QColor(250, 250, 252));
    ring.setColorAt(0.45, QColor(178, 182, 190));
    ring.setColorAt(1.0, QColor(92, 96, 104));
    p.setPen(QPen(QColor(60, 62, 68), 0.9));
    p.setBrush(ring);
    p.drawEllipse(c, 22.4, 22.4);

    // Groove between bezel and dome.
    QLinearGradient groove(QPointF(10, 8), QPointF(40, 42));
    groove.setColorAt(0.0, QColor(70, 72, 78));
    groove.setColorAt(1.0, QColor(215, 218, 224));
    p.setPen(Qt::NoPen);
    p.setBrush(groove);
    p.drawEllipse(c, 18.6, 18.6);
}

// The dome of radius r at dc, lit from the top left; darker when pressed.
void paintDome(QPainter& p, const QPointF& dc, qreal r, bool pressed)
{
    QRadialGradient dome(dc + QPointF(-5, -6), r * 1.35, dc + QPointF(-5, -7));
    if (pressed) {
        dome.setColorAt(0.0, QColor(226, 58, 48));
        dome.setColorAt(0.45, QColor(170, 18, 16));
        dome.setColorAt(1.0, QColor(84, 0, 0));
    } else {
        dome.setColorAt(0.0, QColor(255, 120, 104));
        dome.setColorAt(0.35, QColor(232, 36, 28));
        dome.setColorAt(0.8, QColor(160, 8, 8));
        dome.setColorAt(1.0, QColor(110, 0, 0));
    }
    p.setBrush(dome);
    p.setPen(QPen(QColor(70, 0, 0), 0.8));
    p.drawEllipse(dc, r, r);

    if (pressed) {
        // Inner shadow along the top edge: the dome is sunk into the bezel.
        QRadialGradient inner(dc + QPointF(0, 3.5), r + 1.5);
        inner.setColorAt(0.82, QColor(0, 0, 0, 0));
        inner.setColorAt(1.0, QColor(0, 0, 0, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(inner);
        p.drawEllipse(dc, r, r);
    }
}

void paintDomeLights(QPainter& p, const QPointF& dc, qreal r, bool pressed)
{
    // Specular highlight: a soft crescent at the top.
    QPainterPath highlight;
    highlight.addEllipse(QRectF(dc.x() - r * 0.68, dc.y() - r * 0.86, r * 1.36, r * 0.9));
    QLinearGradient shine(QPointF(0, dc.y() - r * 0.86), QPointF(0, dc.y() + r * 0.05));
    shine.setColorAt(0.0, QColor(255, 255, 255, pressed ? 120 : 200));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawPath(highlight);

    // Bounce light at the bottom of the dome.
    QRadialGradient bounce(dc + QPointF(0, r * 0.72), r * 0.5);
    bounce.setColorAt(0.0, QColor(255, 110, 90, pressed ? 40 : 80));
    bounce.setColorAt(1.0, QColor(255, 110, 90, 0));
    p.setBrush(bounce);
    p.drawEllipse(dc + QPointF(0, r * 0.72), r * 0.5, r * 0.3);
}

}  // namespace

// Paints the button in a 50 x 50 coordinate space (scaled by the caller to
// reuse it on the instrument of the about picture).
void paintRedButton(QPainter& p, bool pressed)
{
    const QPointF c(25, 24.5);
    paintBezel(p, c);

    // Pushed in, the dome sits lower and a little smaller in its groove.
    const QPointF dc = pressed ? c + QPointF(0.4, 0.8) : c;
    const qreal r = pressed ? 16.4 : 17.0;
    paintDome(p, dc, r, pressed);
    paintDomeLights(p, dc, r, pressed);
}

QImage redButton(bool pressed)
{
    QImage image = canvas(50, 50);
    QPainter p(&image);
    antialias(p);
    paintRedButton(p, pressed);
    return image;
}

// ---------------------------------------------------------------------------
// Small push button, 20 x 20: a rounded grey key.

QImage smallButton(bool pressed)
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    antialias(p);
    const QRectF outer(1.0, 1.0, 18.0, 18.0);

    // Shadow under the key.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, pressed ? 40 : 70));
    p.drawRoundedRect(outer.translated(0.5, pressed ? 0.5 : 1.2), 4.0, 4.0);

    QLinearGradient rim(outer.topLeft(), outer.bottomLeft());
    rim.setColorAt(0.0, pressed ? QColor(120, 124, 130) : QColor(246, 247, 249));
    rim.setColorAt(1.0, pressed ? QColor(214, 216, 220) : QColor(126, 130, 138));
    p.setPen(QPen(QColor(72, 76, 84), 0.9));
    p.setBrush(rim);
    p.drawRoundedRect(outer, 4.0, 4.0);

    const QRectF face = outer.adjusted(2.2, pressed ? 2.8 : 2.0, -2.2, pressed ? -1.6 : -2.6);
    QLinearGradient top(face.topLeft(), face.bottomLeft());
    if (pressed) {
        top.setColorAt(0.0, QColor(176, 180, 188));
        top.setColorAt(1.0, QColor(206, 209, 214));
    } else {
        top.setColorAt(0.0, QColor(236, 238, 242));
        top.setColorAt(1.0, QColor(196, 200, 207));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(top);
    p.drawRoundedRect(face, 2.6, 2.6);

    if (!pressed) {
        QLinearGradient gloss(face.topLeft(), QPointF(face.left(), face.center().y()));
        gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(gloss);
        p.drawRoundedRect(QRectF(face.left(), face.top(), face.width(), face.height() / 2), 2.6, 2.6);
    }
    return image;
}

}  // namespace drawing
