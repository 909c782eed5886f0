#pragma once

#include <QAbstractButton>

namespace kavorn {

// A small button that shows a filled triangle pointing left, right, up or
// down. Used for one-step nudges beside the track bars.
class TArrow : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(TArrowType ArrowType READ ArrowType WRITE setArrowType)

public:
    enum TArrowType { atLeft, atRight, atUp, atDown };
    Q_ENUM(TArrowType)

    explicit TArrow(QWidget* parent = nullptr);
    TArrow(TArrowType type, QWidget* parent = nullptr);

    TArrowType ArrowType() const { return m_type; }
    void setArrowType(TArrowType type);

    QSize sizeHint() const override { return QSize(18, 20); }
    QSize minimumSizeHint() const override { return QSize(8, 8); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TArrowType m_type = atLeft;
};

}  // namespace kavorn
