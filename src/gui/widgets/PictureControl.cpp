#include "gui/widgets/PictureControl.h"

#include "gui/widgets/Resources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kavorn {

PictureControl::PictureControl(QWidget* parent) : QWidget(parent)
{
    initResources();
    setTransparent(false);
}

void PictureControl::setTransparent(bool transparent)
{
    m_transparent = transparent;
    // An opaque image control paints its background; a transparent one lets
    // the parent show through its picture's clear pixels.
    setAutoFillBackground(!transparent);
    update();
}

void PictureControl::loadPicture(const QString& name)
{
    m_pictureName = name;
    m_picture = kavorn::loadPicture(name);
    update();
}

void PictureControl::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

PictureButton::PictureButton(const QString& restPicture, const QString& downPicture, QWidget* parent)
    : PictureControl(parent), m_restPicture(restPicture), m_downPicture(downPicture)
{
    loadPicture(m_restPicture);
}

void PictureButton::showDown()
{
    m_down = true;
    loadPicture(m_downPicture);
    pictureChanged();
}

void PictureButton::showRest()
{
    m_down = false;
    loadPicture(m_restPicture);
    pictureChanged();
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    QPointer<PictureButton> self(this);
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (!self)
        return;
    showDown();
    event->accept();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press: same picture and events, and the
    // following release clicks again.
    mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPointer<PictureButton> self(this);
    const bool leftClick = event->button() == Qt::LeftButton && m_leftPressed;
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (!self)
        return;
    showRest();
    event->accept();
    if (leftClick && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureButton::hideEvent(QHideEvent* event)
{
    // Hidden while held down (e.g. by a handler): the release will never
    // come, so do not reappear drawn pressed.
    m_leftPressed = false;
    if (m_down)
        showRest();
    PictureControl::hideEvent(event);
}

void PictureButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_leftPressed = false;
        if (m_down)
            showRest();
    }
    PictureControl::changeEvent(event);
}

}  // namespace kavorn
