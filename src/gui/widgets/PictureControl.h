#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace kavorn {

// A control that paints one named picture at its top-left corner, like an
// image control. When transparent, only the picture's own pixels are painted
// and the parent shows through; otherwise the background is filled first.
class PictureControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)

public:
    explicit PictureControl(QWidget* parent = nullptr);

    // Name of the picture shown (e.g. "BoutonRougeOFF"), empty when none.
    QString currentPictureName() const { return m_pictureName; }
    QPixmap picture() const { return m_picture; }

    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

protected:
    void loadPicture(const QString& name);
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pictureName;
    QPixmap m_picture;
    bool m_transparent = false;
};

// A picture control used as a push button: one picture at rest, another while
// a mouse button is held down over it.
//
// mouseDown/mouseUp are raised for every mouse button before the picture
// changes. clicked() is raised when a left press that began on the control is
// released over it, after the picture is back at rest, so a click handler that
// opens a dialog does not leave the button drawn pressed.
class PictureButton : public PictureControl {
    Q_OBJECT

public:
    PictureButton(const QString& restPicture, const QString& downPicture, QWidget* parent = nullptr);

    bool isDown() const { return m_down; }

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Called after the picture changed; the red button re-asserts its transparency here.
    virtual void pictureChanged() {}

private:
    void showDown();
    void showRest();

    QString m_restPicture;
    QString m_downPicture;
    bool m_down = false;
    bool m_leftPressed = false;
};

}  // namespace kavorn
