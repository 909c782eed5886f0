// Shared by the drawings of the application's pictures: the blank canvas,
// the painter set-up, the fonts and the pieces several pictures reuse.

#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

namespace drawing {

// Nimbus Sans (a Helvetica design) and URW Gothic (an Avant Garde design) from
// the URW base 35 set; main() falls back to the system's sans-serif when they
// are missing.
extern QString g_sans;
extern QString g_gothic;

// A transparent ARGB image of that size.
QImage canvas(int w, int h);
void antialias(QPainter& p);
void softShadow(QPainter& p, const QPointF& centre, qreal radius, int alpha);

// The red button in a 50 x 50 coordinate space; the about picture draws it
// scaled on the instrument.
void paintRedButton(QPainter& p, bool pressed);

// Night sky pieces shared by the icon and the about picture.
void drawStars(QPainter& p, const QRectF& area, int count, quint32 seed, qreal maxRadius, const QRectF& avoid = {});
void softLayer(QPainter& target, const QRectF& area, qreal reduction, const std::function<void(QPainter&)>& paint);
void drawEclipse(QPainter& p, const QPointF& c, qreal r, quint32 seed);

// The pictures, one function each.
QImage redButton(bool pressed);
QImage smallButton(bool pressed);
QImage led(const QColor& lit, bool on);
QImage connectionGlyph();
QImage readGlyph();
QImage writeGlyph();
QImage reloadGlyph();
QImage appIcon();
QImage aboutPicture();

}  // namespace drawing
