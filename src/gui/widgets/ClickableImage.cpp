/*
 * Turns a left press and a left release inside the label into clicked().
 */
#include "gui/widgets/ClickableImage.h"

#include <QMouseEvent>

namespace kavorn {

void ClickableImage::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the flag, which cancels a pending click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

}  // namespace kavorn
