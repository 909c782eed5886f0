#include "widgets/PictureControl.h"

#include "widgets/Resources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kavorn {

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent)
{
    initResources();
    setTransparent(false);
}

void TPictureControl::setTransparent(bool transparent)
{
    m_transparent = transparent;
    // An opaque image control paints its background; a transparent one lets
    // the parent show through its picture's clear pixels.
    setAutoFillBackground(!transparent);
    update();
}

void TPictureControl::loadPicture(const QString& name)
{
    m_pictureName = name;
    m_picture = kavorn::loadPicture(name);
    update();
}

void TPictureControl::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

TPictureButton::TPictureButton(const QString& restPicture, const QString& downPicture, QWidget* parent)
    : TPictureControl(parent), m_restPicture(restPicture), m_downPicture(downPicture)
{
    loadPicture(m_restPicture);
}

void TPictureButton::showDown()
{
    m_down = true;
    loadPicture(m_downPicture);
    pictureChanged();
}

void TPictureButton::showRest()
{
    m_down = false;
    loadPicture(m_restPicture);
    pictureChanged();
}

void TPictureButton::mousePressEvent(QMouseEvent* event)
{
    QPointer<TPictureButton> self(this);
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (!self)
        return;
    showDown();
    event->accept();
}

void TPictureButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press: same picture and events, and the
    // following release clicks again.
    mousePressEvent(event);
}

void TPictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPointer<TPictureButton> self(this);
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

void TPictureButton::hideEvent(QHideEvent* event)
{
    // Hidden while held down (e.g. by a handler): the release will never
    // come, so do not reappear drawn pressed.
    m_leftPressed = false;
    if (m_down)
        showRest();
    TPictureControl::hideEvent(event);
}

void TPictureButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_leftPressed = false;
        if (m_down)
            showRest();
    }
    TPictureControl::changeEvent(event);
}

}  // namespace kavorn
