/*
 * Paints a push button in two layers: the style draws the panel, then a filled triangle pointing
 * along m_type goes on top. Pressing and clicking are left to QAbstractButton; the painting only
 * reads isDown() and isEnabled(). Changing the direction stores it and schedules a repaint.
 */
#include "gui/widgets/ArrowButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include <algorithm>

namespace kavorn {

ArrowButton::ArrowButton(QWidget* parent) : ArrowButton(Direction::Left, parent)
{
}

ArrowButton::ArrowButton(Direction type, QWidget* parent) : QAbstractButton(parent), m_type(type)
{
    setMinimumSize(8, 8);
    // Clicking an arrow must not take the focus away from the edit being adjusted.
    setFocusPolicy(Qt::NoFocus);
}

void ArrowButton::setDirection(Direction type)
{
    if (m_type == type)
        return;
    m_type = type;
    update();
}

void ArrowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);

    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    // initFrom() copies general widget state such as enabled and focus, but not whether a button
    // is pressed, so that is added here.
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isDown())
        option.state |= QStyle::State_On;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

    // Triangle of about half the smaller side, centred; moved one pixel down
    // and right while pressed.
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    // At the 18 x 20 size hint the area is 14 x 16, so side is 7 and half 3.5. At the 8 x 8
    // minimum the area is 4 x 4, and the computed 2 is raised to 3.
    const qreal side = std::max<qreal>(3.0, std::min(area.width(), area.height()) * 0.5);
    const qreal half = side / 2.0;
    QPointF c = area.center();
    if (isDown())
        c += QPointF(1, 1);

    QPolygonF triangle;
    // Tip and base lie half / 1.15 either side of the centre. With side 7 that is about 3.04, so
    // the height is 6.1 for a base of 7, close to an equilateral triangle.
    switch (m_type) {
        case Direction::Left:
            triangle << QPointF(c.x() - half / 1.15, c.y()) << QPointF(c.x() + half / 1.15, c.y() - half)
                     << QPointF(c.x() + half / 1.15, c.y() + half);
            break;
        case Direction::Right:
            triangle << QPointF(c.x() + half / 1.15, c.y()) << QPointF(c.x() - half / 1.15, c.y() - half)
                     << QPointF(c.x() - half / 1.15, c.y() + half);
            break;
        case Direction::Up:
            triangle << QPointF(c.x(), c.y() - half / 1.15) << QPointF(c.x() - half, c.y() + half / 1.15)
                     << QPointF(c.x() + half, c.y() + half / 1.15);
            break;
        case Direction::Down:
            triangle << QPointF(c.x(), c.y() + half / 1.15) << QPointF(c.x() - half, c.y() - half / 1.15)
                     << QPointF(c.x() + half, c.y() - half / 1.15);
            break;
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
}

}  // namespace kavorn
