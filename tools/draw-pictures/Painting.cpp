/*
 * Provides the blank image, the painter set-up and the shadow that the pictures build on, and
 * holds the font names that main() may replace before drawing starts.
 */
#include "Drawing.h"

#include <QRadialGradient>

namespace drawing {

QString g_sans = QStringLiteral("Nimbus Sans");
QString g_gothic = QStringLiteral("URW Gothic");

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    return image;
}

void antialias(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

// Soft shadow: a few concentric translucent ellipses.
void softShadow(QPainter& p, const QPointF& centre, qreal radius, int alpha)
{
    // An alpha of 90 gives 90 at the centre, 45 at three quarters of the radius and 0 at the edge.
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, QColor(0, 0, 0, alpha));
    g.setColorAt(0.75, QColor(0, 0, 0, alpha / 2));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

}  // namespace drawing
