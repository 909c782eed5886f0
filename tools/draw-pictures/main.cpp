// Draws every picture of the KAVORN application with QPainter and writes them
// as PNG files (transparent backgrounds) into the directory given as argument.
//
//   draw-pictures <repository>/resources
//
// The drawings are deterministic (fixed random seed for the stars), so running
// the program again gives the same files.

#include <QConicalGradient>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>
#include <functional>

namespace {

QString g_outDir;
int g_failures = 0;

// Nimbus Sans (a Helvetica design) and URW Gothic (an Avant Garde design) from
// the URW base 35 set; the system's sans-serif otherwise.
QString g_sans = QStringLiteral("Nimbus Sans");
QString g_gothic = QStringLiteral("URW Gothic");

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void save(const QImage& image, const QString& name)
{
    const QString path = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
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
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, QColor(0, 0, 0, alpha));
    g.setColorAt(0.75, QColor(0, 0, 0, alpha / 2));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// ---------------------------------------------------------------------------
// Red button, 50 x 50: a chromed bezel ring holding a glossy red dome.

// Paints the button in a 50 x 50 coordinate space (scaled by the caller to
// reuse it on the instrument of the about picture).
void paintRedButton(QPainter& p, bool pressed)
{
    const QPointF c(25, 24.5);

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

    // The dome: lit from the top left; pushed in, it is darker and sits lower.
    const QPointF dc = pressed ? c + QPointF(0.4, 0.8) : c;
    const qreal r = pressed ? 16.4 : 17.0;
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

// ---------------------------------------------------------------------------
// Connection glyph, 38 x 38: the D-sub 9 connector of a serial cable.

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

QImage connectionGlyph()
{
    QImage image = canvas(38, 38);
    QPainter p(&image);
    antialias(p);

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

    // Metal flange with its two screws.
    QLinearGradient flange(QPointF(0, 11), QPointF(0, 20));
    flange.setColorAt(0.0, QColor(236, 238, 242));
    flange.setColorAt(0.5, QColor(170, 175, 184));
    flange.setColorAt(1.0, QColor(110, 114, 122));
    p.setBrush(flange);
    p.setPen(QPen(QColor(64, 68, 76), 0.8));
    p.drawRoundedRect(QRectF(1.5, 11.5, 35, 8), 2.0, 2.0);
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

    // The D-shaped shell seen from the front, and its pins.
    const QRectF shellRect(8.5, 3.5, 21, 12);
    QLinearGradient shell(shellRect.topLeft(), shellRect.bottomLeft());
    shell.setColorAt(0.0, QColor(245, 246, 248));
    shell.setColorAt(1.0, QColor(140, 145, 154));
    p.setBrush(shell);
    p.setPen(QPen(QColor(70, 74, 82), 0.8));
    p.drawPath(dsubShell(shellRect, 2.6, 2.2));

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
    for (int i = 0; i < 5; ++i)
        pin(12.4 + i * 3.3, 7.3);
    for (int i = 0; i < 4; ++i)
        pin(14.05 + i * 3.3, 11.2);
    return image;
}

// ---------------------------------------------------------------------------
// Read and write glyphs, 25 x 25: the photometer and an arrow leaving it
// (read from the instrument) or entering it (write to the instrument).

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

    QLinearGradient fill(QPointF(0, y - head), QPointF(0, y + head));
    fill.setColorAt(0.0, light);
    fill.setColorAt(1.0, dark);
    p.setBrush(fill);
    p.setPen(QPen(dark.darker(150), 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
}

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

// ---------------------------------------------------------------------------
// Reload glyph for the viewer, 32 x 32: an open folder and a circular arrow.

QImage reloadGlyph()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    antialias(p);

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

    // Circular arrow, lower right, on a small disc.
    const QPointF c(23.5, 22.5);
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
    return image;
}

// ---------------------------------------------------------------------------
// Night sky pieces shared by the icon and the about picture.

void drawStars(QPainter& p, const QRectF& area, int count, quint32 seed, qreal maxRadius, const QRectF& avoid = {})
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

// A total eclipse: a pearly corona with soft streamers, the black lunar disc,
// and a few pink prominences at its limb.
void drawEclipse(QPainter& p, const QPointF& c, qreal r, quint32 seed)
{
    const QRectF area(c.x() - r * 6, c.y() - r * 6, r * 12, r * 12);

    softLayer(p, area, 3.0, [&](QPainter& q) {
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
    });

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
    p.drawPath(tilePath.translated(0, 4));

    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0.0, QColor(6, 10, 34));
    sky.setColorAt(0.6, QColor(20, 38, 92));
    sky.setColorAt(1.0, QColor(58, 72, 140));
    p.setBrush(sky);
    p.drawPath(tilePath);

    p.save();
    p.setClipPath(tilePath);
    drawStars(p, tile, 90, 7, 1.6);
    drawEclipse(p, QPointF(128, 104), 34, 11);

    // The light curve the photometer records: flat, then the dip of totality.
    QPainterPath curve;
    const qreal base = 196, depth = 34;
    for (int x = 8; x <= 248; ++x) {
        const qreal u = (x - 128) / 38.0;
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
    p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 45, 45);
    return image;
}

// ---------------------------------------------------------------------------
// The "A propos..." picture, 400 x 400: the handheld photometer under a night
// sky, aimed at a total eclipse, above the product name.

// The light curve of an eclipse: flat, the dip of totality, flat again.
QPainterPath eclipseCurve(const QRectF& box, qreal depth)
{
    QPainterPath curve;
    const int steps = 80;
    for (int i = 0; i <= steps; ++i) {
        const qreal u = qreal(i) / steps;
        const qreal t = (u - 0.55) / 0.17;
        const qreal dip = std::exp(-t * t * t * t);
        const qreal noise = 0.018 * std::sin(i * 2.7) + 0.012 * std::sin(i * 5.3);
        const QPointF pt(box.left() + u * box.width(), box.top() + box.height() * (0.12 + noise + dip * depth));
        if (i == 0)
            curve.moveTo(pt);
        else
            curve.lineTo(pt);
    }
    return curve;
}

// The instrument in its own coordinates: 96 wide, 204 high, lens at the top.
void drawPhotometer(QPainter& p)
{
    // Body thickness: the right side and the bottom, seen a little from the side.
    const QRectF bodyRect(0, 50, 96, 154);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 14, 20));
    p.drawRoundedRect(bodyRect.translated(5, 4), 17, 17);

    // Collar joining the lens tube to the body.
    QPainterPath collar;
    collar.moveTo(24, 40);
    collar.lineTo(72, 40);
    collar.lineTo(80, 54);
    collar.lineTo(16, 54);
    collar.closeSubpath();
    QLinearGradient collarFill(QPointF(16, 0), QPointF(80, 0));
    collarFill.setColorAt(0.0, QColor(120, 128, 144));
    collarFill.setColorAt(0.35, QColor(70, 76, 92));
    collarFill.setColorAt(1.0, QColor(28, 32, 42));
    p.setBrush(collarFill);
    p.drawPath(collar);

    // Lens tube: brushed metal with a knurled ring.
    const QRectF tube(30, 4, 36, 38);
    QLinearGradient metal(tube.topLeft(), tube.topRight());
    metal.setColorAt(0.0, QColor(96, 102, 116));
    metal.setColorAt(0.3, QColor(222, 226, 234));
    metal.setColorAt(0.55, QColor(150, 156, 168));
    metal.setColorAt(1.0, QColor(52, 56, 66));
    p.setBrush(metal);
    p.drawRect(tube);
    const QRectF ring(28.5, 20, 39, 10);
    QLinearGradient ringFill(ring.topLeft(), ring.topRight());
    ringFill.setColorAt(0.0, QColor(40, 42, 50));
    ringFill.setColorAt(0.3, QColor(110, 116, 128));
    ringFill.setColorAt(1.0, QColor(20, 22, 28));
    p.setBrush(ringFill);
    p.drawRoundedRect(ring, 1.5, 1.5);
    p.setPen(QPen(QColor(0, 0, 0, 110), 0.8));
    for (qreal x = ring.left() + 2.5; x < ring.right() - 1; x += 2.6)
        p.drawLine(QPointF(x, ring.top() + 1), QPointF(x, ring.bottom() - 1));
    p.setPen(Qt::NoPen);

    // Front of the tube: the lens, seen slightly from above.
    const QRectF rim(29, -1.5, 38, 11);
    QLinearGradient rimFill(rim.topLeft(), rim.bottomRight());
    rimFill.setColorAt(0.0, QColor(240, 242, 246));
    rimFill.setColorAt(1.0, QColor(90, 96, 110));
    p.setBrush(rimFill);
    p.drawEllipse(rim);
    const QRectF glass = rim.adjusted(3.5, 1.8, -3.5, -1.8);
    QRadialGradient lens(glass.center() + QPointF(-4, -1), glass.width() * 0.6);
    lens.setColorAt(0.0, QColor(120, 190, 255));
    lens.setColorAt(0.5, QColor(40, 60, 150));
    lens.setColorAt(1.0, QColor(10, 12, 40));
    p.setBrush(lens);
    p.drawEllipse(glass);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QRectF(glass.left() + 5, glass.top() + 1.2, 9, 2.4));
    p.setBrush(QColor(190, 120, 255, 110));
    p.drawEllipse(QRectF(glass.right() - 9, glass.bottom() - 3.2, 5, 1.8));

    // Body: graphite, lit from the left.
    QLinearGradient shell(bodyRect.topLeft(), bodyRect.topRight());
    shell.setColorAt(0.0, QColor(116, 124, 142));
    shell.setColorAt(0.12, QColor(74, 80, 96));
    shell.setColorAt(0.6, QColor(44, 48, 60));
    shell.setColorAt(1.0, QColor(26, 29, 38));
    p.setBrush(shell);
    p.setPen(QPen(QColor(10, 12, 16), 1.0));
    p.drawRoundedRect(bodyRect, 17, 17);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bodyRect.adjusted(1.5, 1.5, -1.5, -1.5), 15.5, 15.5);

    // Face plate.
    const QRectF plate(9, 62, 78, 130);
    QLinearGradient plateFill(plate.topLeft(), plate.bottomLeft());
    plateFill.setColorAt(0.0, QColor(58, 64, 80));
    plateFill.setColorAt(1.0, QColor(36, 40, 52));
    p.setBrush(plateFill);
    p.setPen(QPen(QColor(0, 0, 0, 140), 1.0));
    p.drawRoundedRect(plate, 10, 10);

    // Display: dark glass with the readings in cyan.
    const QRectF bezel(16, 70, 64, 50);
    p.setBrush(QColor(8, 10, 14));
    p.setPen(QPen(QColor(120, 128, 146), 0.8));
    p.drawRoundedRect(bezel, 4, 4);
    const QRectF screen = bezel.adjusted(3.5, 3.5, -3.5, -3.5);
    QLinearGradient screenFill(screen.topLeft(), screen.bottomLeft());
    screenFill.setColorAt(0.0, QColor(10, 30, 44));
    screenFill.setColorAt(1.0, QColor(4, 14, 24));
    p.setBrush(screenFill);
    p.setPen(Qt::NoPen);
    p.drawRect(screen);

    QFont digits(QStringLiteral("Nimbus Mono PS"));
    digits.setPixelSize(10);
    digits.setBold(true);
    p.setFont(digits);
    p.setPen(QColor(140, 240, 255));
    p.drawText(QRectF(screen.left() + 3, screen.top() + 1, screen.width() - 6, 11), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("131072"));
    // Recording mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 80, 70));
    p.drawEllipse(QPointF(screen.right() - 5, screen.top() + 6.5), 2.0, 2.0);
    p.setPen(QPen(QColor(80, 160, 190, 90), 0.5));
    p.drawLine(QPointF(screen.left() + 2, screen.top() + 13), QPointF(screen.right() - 2, screen.top() + 13));
    const QRectF graph(screen.left() + 2, screen.top() + 15, screen.width() - 4, screen.height() - 17);
    QPainterPath curve = eclipseCurve(graph, 0.78);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 230, 255, 70), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    p.setPen(QPen(QColor(170, 245, 255), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    // Glass reflection across the screen.
    QPainterPath sheen;
    sheen.moveTo(screen.topLeft());
    sheen.lineTo(screen.left() + screen.width() * 0.55, screen.top());
    sheen.lineTo(screen.left() + screen.width() * 0.25, screen.bottom());
    sheen.lineTo(screen.bottomLeft());
    sheen.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawPath(sheen);

    // The red measuring key, the same as the one on the acquisition page.
    p.save();
    p.translate(48 - 15, 152 - 15);
    p.scale(0.6, 0.6);
    paintRedButton(p, false);
    p.restore();

    // Status lamp and engraved name.
    QRadialGradient lamp(QPointF(21, 136), 4.5);
    lamp.setColorAt(0.0, QColor(200, 255, 190));
    lamp.setColorAt(0.4, QColor(60, 220, 70));
    lamp.setColorAt(1.0, QColor(60, 220, 70, 0));
    p.setBrush(lamp);
    p.drawEllipse(QPointF(21, 136), 4.5, 4.5);

    QFont engraved(g_gothic);
    engraved.setPixelSize(8);
    engraved.setWeight(QFont::DemiBold);
    engraved.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(engraved);
    const QRectF nameRect(plate.left(), 172, plate.width(), 12);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(nameRect.translated(0, 0.8), Qt::AlignCenter, QStringLiteral("KAVORN"));
    p.setPen(QColor(190, 198, 214));
    p.drawText(nameRect, Qt::AlignCenter, QStringLiteral("KAVORN"));
}

QImage aboutPicture()
{
    QImage image = canvas(400, 400);
    QPainter p(&image);
    antialias(p);

    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, 400, 400), 14, 14);
    p.setClipPath(frame);

    // Sky: deep night at the top, a blue glow near the horizon.
    QLinearGradient sky(QPointF(0, 0), QPointF(0, 290));
    sky.setColorAt(0.0, QColor(3, 6, 22));
    sky.setColorAt(0.5, QColor(12, 24, 66));
    sky.setColorAt(0.85, QColor(40, 60, 124));
    sky.setColorAt(1.0, QColor(104, 100, 148));
    p.fillRect(QRectF(0, 0, 400, 400), sky);

    // A faint band of the Milky Way across the sky.
    softLayer(p, QRectF(0, 0, 400, 300), 4.0, [](QPainter& q) {
        q.translate(200, 150);
        q.rotate(-32);
        QLinearGradient band(QPointF(0, -60), QPointF(0, 60));
        band.setColorAt(0.0, QColor(180, 190, 255, 0));
        band.setColorAt(0.5, QColor(190, 200, 255, 30));
        band.setColorAt(1.0, QColor(180, 190, 255, 0));
        q.setPen(Qt::NoPen);
        q.setBrush(band);
        q.drawRect(QRectF(-320, -60, 640, 120));
    });

    const QPointF sun(290, 92);
    drawStars(p, QRectF(0, 0, 400, 280), 300, 2015, 1.5, QRectF(sun.x() - 60, sun.y() - 60, 120, 120));
    drawEclipse(p, sun, 26, 3);

    // Placement of the instrument: standing on the hill, leaning towards the
    // eclipse.
    QTransform place;
    place.translate(58, 96);
    place.rotate(12, Qt::ZAxis);
    const QPointF lensTop = place.map(QPointF(48, 4));
    QBrush lensGlint;

    // The lens catches the light of the corona: a small glint.
    {
        QRadialGradient glint(lensTop + QPointF(-2, 1), 9);
        glint.setColorAt(0.0, QColor(220, 240, 255, 150));
        glint.setColorAt(1.0, QColor(220, 240, 255, 0));
        lensGlint = glint;
    }

    // Hills on the horizon.
    QPainterPath far;
    far.moveTo(0, 258);
    far.cubicTo(60, 236, 110, 248, 160, 242);
    far.cubicTo(220, 234, 270, 256, 320, 244);
    far.cubicTo(350, 238, 380, 242, 400, 248);
    far.lineTo(400, 400);
    far.lineTo(0, 400);
    far.closeSubpath();
    QLinearGradient farFill(QPointF(0, 234), QPointF(0, 300));
    farFill.setColorAt(0.0, QColor(38, 44, 82));
    farFill.setColorAt(1.0, QColor(14, 16, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(farFill);
    p.drawPath(far);

    QPainterPath near;
    near.moveTo(0, 284);
    near.cubicTo(90, 266, 170, 280, 240, 276);
    near.cubicTo(310, 272, 360, 286, 400, 282);
    near.lineTo(400, 400);
    near.lineTo(0, 400);
    near.closeSubpath();
    p.setBrush(QColor(8, 10, 22));
    p.drawPath(near);

    // Shadow on the ground, then the instrument.
    QRadialGradient shadow(QPointF(96, 292), 60);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 150));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(QPointF(96, 292), 60, 9);

    p.save();
    p.setTransform(place, true);
    drawPhotometer(p);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(lensGlint);
    p.drawEllipse(lensTop + QPointF(-2, 1), 9, 9);

    // Name plate.
    QLinearGradient plate(QPointF(0, 290), QPointF(0, 400));
    plate.setColorAt(0.0, QColor(8, 10, 22, 0));
    plate.setColorAt(0.18, QColor(8, 10, 22, 235));
    plate.setColorAt(1.0, QColor(4, 5, 12, 255));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(0, 290, 400, 110), plate);

    QFont nameFont(g_gothic);
    nameFont.setPixelSize(52);
    nameFont.setWeight(QFont::DemiBold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    p.setFont(nameFont);
    const QRectF nameRect(5, 306, 400, 56);  // letter spacing trails: nudge right
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(nameRect.translated(0, 2), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("KAVORN"));
    QLinearGradient nameFill(QPointF(0, 318), QPointF(0, 352));
    nameFill.setColorAt(0.0, QColor(255, 255, 255));
    nameFill.setColorAt(1.0, QColor(176, 204, 244));
    p.setPen(QPen(QBrush(nameFill), 1));
    p.drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("KAVORN"));

    QFont lineFont(g_sans);
    lineFont.setPixelSize(14);
    lineFont.setLetterSpacing(QFont::AbsoluteSpacing, 5);
    p.setFont(lineFont);
    const QString line = QStringLiteral("PHOTOMÈTRE");
    const QRectF lineRect(2.5, 360, 400, 20);
    p.setPen(QColor(150, 196, 255));
    p.drawText(lineRect, Qt::AlignHCenter | Qt::AlignVCenter, line);
    const qreal half = QFontMetricsF(lineFont).horizontalAdvance(line) / 2 + 14;
    QLinearGradient ruleLeft(QPointF(200 - half - 60, 0), QPointF(200 - half, 0));
    ruleLeft.setColorAt(0.0, QColor(150, 196, 255, 0));
    ruleLeft.setColorAt(1.0, QColor(150, 196, 255, 200));
    p.setPen(QPen(QBrush(ruleLeft), 1));
    p.drawLine(QPointF(200 - half - 60, 370.5), QPointF(200 - half, 370.5));
    QLinearGradient ruleRight(QPointF(200 + half, 0), QPointF(200 + half + 60, 0));
    ruleRight.setColorAt(0.0, QColor(150, 196, 255, 200));
    ruleRight.setColorAt(1.0, QColor(150, 196, 255, 0));
    p.setPen(QPen(QBrush(ruleRight), 1));
    p.drawLine(QPointF(200 + half, 370.5), QPointF(200 + half + 60, 370.5));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-pictures <output directory>\n");
        return 2;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_outDir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // Family names may carry a foundry suffix ("URW Gothic [urw]"): ask
    // what a font of that name resolves to.
    auto available = [](const QString& family) { return QFontInfo(QFont(family)).family().startsWith(family); };
    if (!available(g_sans))
        g_sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!available(g_gothic))
        g_gothic = g_sans;
    std::printf("fonts: %s, %s\n", qPrintable(g_sans), qPrintable(g_gothic));

    save(redButton(false), QStringLiteral("BoutonRougeOFF"));
    save(redButton(true), QStringLiteral("BoutonRougeON"));
    save(smallButton(false), QStringLiteral("boutonhaut"));
    save(smallButton(true), QStringLiteral("boutonbas"));
    save(led(QColor(238, 30, 24), true), QStringLiteral("LedRouge"));
    save(led(QColor(40, 210, 40), true), QStringLiteral("LedVert"));
    save(led(QColor(255, 150, 20), true), QStringLiteral("LedOrange"));
    save(led(QColor(40, 120, 255), true), QStringLiteral("LedBleu"));
    save(led(QColor(0, 0, 0), false), QStringLiteral("LedNoir"));
    save(connectionGlyph(), QStringLiteral("connexion"));
    save(readGlyph(), QStringLiteral("lire"));
    save(writeGlyph(), QStringLiteral("ecrire"));
    save(reloadGlyph(), QStringLiteral("charger"));
    save(appIcon(), QStringLiteral("kavorn"));
    save(aboutPicture(), QStringLiteral("about"));
    return g_failures == 0 ? 0 : 1;
}
