#pragma once

#include <QAbstractButton>

namespace kavorn {

// A small button that shows a filled triangle pointing left, right, up or
// down. Used for one-step nudges beside the track bars.
class ArrowButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(Direction direction READ direction WRITE setDirection)

public:
    enum class Direction { Left, Right, Up, Down };
    Q_ENUM(Direction)

    explicit ArrowButton(QWidget* parent = nullptr);
    ArrowButton(Direction type, QWidget* parent = nullptr);

    Direction direction() const { return m_type; }
    void setDirection(Direction type);

    QSize sizeHint() const override { return QSize(18, 20); }
    QSize minimumSizeHint() const override { return QSize(8, 8); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_type = Direction::Left;
};

}  // namespace kavorn
