#include "Drawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <cmath>

namespace drawing {

// ---------------------------------------------------------------------------
// Night sky pieces shared by the icon and the about picture.

void drawStars(QPainter& p, const QRectF& area, int count, quint32 seed, qreal maxRadius, const QRectF& avoid)
{
    QRandomGenerator rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF at(area.left() + rng.generateDouble() * area.width(),
                         area.top() + rng.generateDouble() * area.height());
        if (avoid.contains(at))
            continue;
        // Fewer stars near the horizon glow.
        const qreal depth = (at.y() - area.top()) / area.height();
        if (rng.generateDouble() < depth * 0.8)
            continue;
        const qreal m = rng.generateDouble();
        const qreal radius = 0.35 + m * m * m * maxRadius;
        const int alpha = 90 + int(m * 165);
        QColor tint = (i % 7 == 0)   ? QColor(255, 226, 190, alpha)
                      : (i % 5 == 0) ? QColor(200, 220, 255, alpha)
                                     : QColor(255, 255, 255, alpha);
        QRadialGradient star(at, radius * 2.2);
        star.setColorAt(0.0, tint);
        tint.setAlpha(0);
        star.setColorAt(1.0, tint);
        p.setBrush(star);
        p.drawEllipse(at, radius * 2.2, radius * 2.2);
        if (radius > maxRadius * 0.55) {
            // Small diffraction cross on the brightest stars.
            p.setPen(QPen(QColor(255, 255, 255, 90), 0.5));
            p.drawLine(at - QPointF(radius * 4, 0), at + QPointF(radius * 4, 0));
            p.drawLine(at - QPointF(0, radius * 4), at + QPointF(0, radius * 4));
            p.setPen(Qt::NoPen);
        }
    }
}

// Paints on a transparent layer drawn at a fraction of the final size, then
// lays it on the target enlarged with smoothing: a cheap, even blur.
void softLayer(QPainter& target, const QRectF& area, qreal reduction, const std::function<void(QPainter&)>& paint)
{
    const QSize small(qMax(1, qCeil(area.width() / reduction)), qMax(1, qCeil(area.height() / reduction)));
    QImage layer = canvas(small.width(), small.height());
    {
        QPainter p(&layer);
        antialias(p);
        p.scale(1.0 / reduction, 1.0 / reduction);
        p.translate(-area.topLeft());
        paint(p);
    }
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform, true);
    target.drawImage(area, layer);
    target.restore();
}

namespace {

// The faint halo and the streamers of the corona around a moon of radius r
// at c, on the blurred layer.
void paintOuterCorona(QPainter& q, const QPointF& c, qreal r, quint32 seed)
{
    q.setPen(Qt::NoPen);
    // Wide faint halo.
    QRadialGradient halo(c, r * 5.6);
    halo.setColorAt(0.0, QColor(255, 250, 235, 110));
    halo.setColorAt(0.3, QColor(200, 214, 255, 36));
    halo.setColorAt(1.0, QColor(160, 180, 255, 0));
    q.setBrush(halo);
    q.drawEllipse(c, r * 5.6, r * 5.6);

    // Streamers, longer along the solar equator (tilted by 20 degrees).
    QRandomGenerator rng(seed);
    q.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < 22; ++i) {
        const qreal angle = i * (360.0 / 22) + rng.generateDouble() * 12.0;
        const qreal equator = std::pow(std::abs(std::cos(qDegreesToRadians(angle - 20.0))), 3.0);
        const qreal length = r * (1.7 + equator * 2.8 + rng.generateDouble() * 0.6);
        const qreal width = r * (0.35 + rng.generateDouble() * 0.35);
        q.save();
        q.translate(c);
        q.rotate(angle);
        QLinearGradient petal(QPointF(r * 0.9, 0), QPointF(length, 0));
        petal.setColorAt(0.0, QColor(255, 250, 240, 60));
        petal.setColorAt(0.5, QColor(205, 218, 255, 22));
        petal.setColorAt(1.0, QColor(160, 180, 255, 0));
        q.setBrush(petal);
        QPainterPath path;
        path.moveTo(r * 0.8, -width);
        path.cubicTo(length * 0.45, -width * 0.8, length * 0.75, -width * 0.15, length, 0);
        path.cubicTo(length * 0.75, width * 0.15, length * 0.45, width * 0.8, r * 0.8, width);
        path.closeSubpath();
        q.drawPath(path);
        q.restore();
    }
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

// A total eclipse: a pearly corona with soft streamers, the black lunar disc,
// and a few pink prominences at its limb.
void drawEclipse(QPainter& p, const QPointF& c, qreal r, quint32 seed)
{
    const QRectF area(c.x() - r * 6, c.y() - r * 6, r * 12, r * 12);

    softLayer(p, area, 3.0, [&](QPainter& q) { paintOuterCorona(q, c, r, seed); });

    p.save();
    p.setPen(Qt::NoPen);
    // Inner corona, bright at the limb.
    QRadialGradient inner(c, r * 1.75);
    inner.setColorAt(0.52, QColor(255, 255, 252, 255));
    inner.setColorAt(0.6, QColor(255, 250, 232, 215));
    inner.setColorAt(0.78, QColor(236, 234, 255, 80));
    inner.setColorAt(1.0, QColor(220, 230, 255, 0));
    p.setBrush(inner);
    p.drawEllipse(c, r * 1.75, r * 1.75);

    // Prominences.
    for (qreal a : {-38.0, 128.0, 205.0}) {
        p.save();
        p.translate(c);
        p.rotate(a);
        QRadialGradient prom(QPointF(r, 0), r * 0.12);
        prom.setColorAt(0.0, QColor(255, 120, 150, 200));
        prom.setColorAt(1.0, QColor(255, 90, 130, 0));
        p.setBrush(prom);
        p.drawEllipse(QPointF(r, 0), r * 0.07, r * 0.16);
        p.restore();
    }

    // The Moon, a little off centre, very dark with a hint of earthshine.
    const QPointF moon = c + QPointF(r * 0.025, r * 0.02);
    QRadialGradient lunar(moon + QPointF(-r * 0.3, -r * 0.3), r * 1.2);
    lunar.setColorAt(0.0, QColor(26, 28, 40));
    lunar.setColorAt(1.0, QColor(6, 6, 12));
    p.setBrush(lunar);
    p.drawEllipse(moon, r * 0.985, r * 0.985);
    p.restore();
}

}  // namespace drawing
