#include "Drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

namespace drawing {

// ---------------------------------------------------------------------------
// The "A propos..." picture, 400 x 400: the handheld photometer under a night
// sky, aimed at a total eclipse, above the product name.

namespace {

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

// Collar, lens tube and lens, above the body.
void drawLensTube(QPainter& p)
{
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
}

// The graphite case and its face plate.
void drawCase(QPainter& p, const QRectF& bodyRect, const QRectF& plate)
{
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
    QLinearGradient plateFill(plate.topLeft(), plate.bottomLeft());
    plateFill.setColorAt(0.0, QColor(58, 64, 80));
    plateFill.setColorAt(1.0, QColor(36, 40, 52));
    p.setBrush(plateFill);
    p.setPen(QPen(QColor(0, 0, 0, 140), 1.0));
    p.drawRoundedRect(plate, 10, 10);
}

void drawDisplay(QPainter& p)
{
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
}

// The measuring key, the status lamp and the engraved name on the plate.
void drawControls(QPainter& p, const QRectF& plate)
{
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

// The instrument in its own coordinates: 96 wide, 204 high, lens at the top.
void drawPhotometer(QPainter& p)
{
    // Body thickness: the right side and the bottom, seen a little from the side.
    const QRectF bodyRect(0, 50, 96, 154);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 14, 20));
    p.drawRoundedRect(bodyRect.translated(5, 4), 17, 17);

    drawLensTube(p);
    const QRectF plate(9, 62, 78, 130);
    drawCase(p, bodyRect, plate);
    drawDisplay(p);
    drawControls(p, plate);
}

// Night sky: the gradient, a faint Milky Way, the stars and the eclipse at sun.
void drawNightSky(QPainter& p, const QPointF& sun)
{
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

    drawStars(p, QRectF(0, 0, 400, 280), 300, 2015, 1.5, QRectF(sun.x() - 60, sun.y() - 60, 120, 120));
    drawEclipse(p, sun, 26, 3);
}

void drawHills(QPainter& p)
{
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
}

// The instrument standing on the hill with its shadow.
void drawStandingPhotometer(QPainter& p)
{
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
}

void drawName(QPainter& p)
{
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
}

// The product line under the name, between two fading rules.
void drawTagline(QPainter& p)
{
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
}

}  // namespace

QImage aboutPicture()
{
    QImage image = canvas(400, 400);
    QPainter p(&image);
    antialias(p);

    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, 400, 400), 14, 14);
    p.setClipPath(frame);

    drawNightSky(p, QPointF(290, 92));
    drawHills(p);
    drawStandingPhotometer(p);
    drawName(p);
    drawTagline(p);
    return image;
}

}  // namespace drawing
