/*
 * Keeps a progress value within 0 and a maximum and paints it as a bar with an optional
 * percentage. The setters clamp first and schedule a repaint only when a stored value changes, so
 * the painting can rely on the range. The text is drawn in two clipped passes, which lets it
 * change colour where the bar ends.
 */
#include "gui/widgets/ColorProgress.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kavorn {

ColorProgress::ColorProgress(QWidget* parent) : QWidget(parent)
{
}

void ColorProgress::setForeColor(const QColor& color)
{
    if (m_foreColor == color)
        return;
    m_foreColor = color;
    update();
}

void ColorProgress::setMaxValue(int maxValue)
{
    // Done first because std::clamp needs an upper bound that is not below the lower one.
    maxValue = std::max(0, maxValue);
    const int progress = std::clamp(m_progress, 0, maxValue);
    if (maxValue == m_maxValue && progress == m_progress)
        return;
    m_maxValue = maxValue;
    m_progress = progress;
    update();
}

void ColorProgress::setProgress(int progress)
{
    // Clamped to the current maximum, so set the maximum first: 150 against a maximum of 100 is
    // stored as 100, and raising the maximum later does not bring 150 back.
    progress = std::clamp(progress, 0, m_maxValue);
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void ColorProgress::setShowText(bool showText)
{
    if (m_showText == showText)
        return;
    m_showText = showText;
    update();
}

int ColorProgress::percent() const
{
    if (m_maxValue <= 0)
        return 0;
    // 64-bit: record counts times 100 do not fit in an int near INT_MAX.
    return static_cast<int>(static_cast<qint64>(m_progress) * 100 / m_maxValue);
}

void ColorProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect();
    const QPalette& pal = palette();

    // Sunken frame, one pixel of shade on each side.
    qDrawShadePanel(&painter, outer, pal, true, 1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;

    painter.fillRect(inner, QColor(250, 250, 250));

    QRect filled = inner;
    if (m_maxValue > 0) {
        // Multiplied in 64 bits before dividing. At the 150-pixel size hint inner is 148 wide, so
        // 33 of 100 gives 4884 / 100, or 48 pixels.
        const qint64 width = static_cast<qint64>(inner.width()) * m_progress / m_maxValue;
        filled.setWidth(static_cast<int>(width));
    } else {
        filled.setWidth(0);
    }
    if (filled.width() > 0)
        painter.fillRect(filled, m_foreColor);

    if (!m_showText)
        return;

    const QString text = QString::number(percent()) + QStringLiteral("%");
    painter.setFont(font());

    // Text over the empty part in the ordinary text colour; over the filled
    // part in whichever of black or white reads better on ForeColor.
    const QColor onEmpty = pal.color(QPalette::WindowText);
    // The default colour (0, 0, 128) has a lightness of 64, so its text is white.
    const QColor onFilled = m_foreColor.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);

    painter.save();
    painter.setClipRect(inner);
    if (filled.width() > 0) {
        QRegion empty = QRegion(inner).subtracted(QRegion(filled));
        painter.setClipRegion(empty);
    }
    painter.setPen(onEmpty);
    painter.drawText(inner, Qt::AlignCenter, text);
    painter.restore();

    if (filled.width() > 0) {
        painter.save();
        painter.setClipRect(filled);
        painter.setPen(onFilled);
        // Centred in inner, not in filled, so that the glyphs line up with those of the first
        // pass.
        painter.drawText(inner, Qt::AlignCenter, text);
        painter.restore();
    }
}

}  // namespace kavorn
