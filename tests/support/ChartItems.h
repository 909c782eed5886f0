#pragma once
// What a chart carries besides its graphs: its lines and texts, in the order
// they were added.

#include <QList>
#include <QStringList>
#include <QTransform>

#include <qcustomplot.h>

namespace kavorn::test {

template <class Item>
QList<Item*> chartItems(const QCustomPlot& chart)
{
    QList<Item*> out;
    for (int i = 0; i < chart.itemCount(); ++i) {
        if (auto* item = qobject_cast<Item*>(chart.item(i)))
            out << item;
    }
    return out;
}

inline QStringList chartTexts(const QCustomPlot& chart)
{
    QStringList out;
    for (const QCPItemText* text : chartItems<QCPItemText>(chart))
        out << text->text();
    return out;
}

// The rectangle a text covers on the chart as last laid out (pixels), from
// its anchor, its alignment on it, its font, its padding and its rotation
// (a text is turned about its anchor).
inline QRectF drawnTextRect(const QCPItemText& text)
{
    const QSizeF bounds =
        QFontMetricsF(text.font()).boundingRect(QRectF(), Qt::TextDontClip | text.textAlignment(), text.text()).size();
    const QMargins pad = text.padding();
    const QSizeF size(bounds.width() + pad.left() + pad.right(), bounds.height() + pad.top() + pad.bottom());
    const Qt::Alignment a = text.positionAlignment();
    const double left = a & Qt::AlignRight ? -size.width() : a & Qt::AlignHCenter ? -size.width() / 2 : 0;
    const double top = a & Qt::AlignBottom ? -size.height() : a & Qt::AlignVCenter ? -size.height() / 2 : 0;
    QTransform turned;
    turned.rotate(text.rotation());
    return turned.mapRect(QRectF(QPointF(left, top), size)).translated(text.position->pixelPosition());
}

// Texts of the chart that cover one another, as "A / B" pairs.
inline QStringList overlappingTexts(const QCustomPlot& chart)
{
    QStringList out;
    const QList<QCPItemText*> texts = chartItems<QCPItemText>(chart);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (drawnTextRect(*texts[i]).intersects(drawnTextRect(*texts[j])))
                out << texts[i]->text().section(QLatin1Char('\n'), 0, 0) + QStringLiteral(" / ")
                           + texts[j]->text().section(QLatin1Char('\n'), 0, 0);
        }
    }
    return out;
}

}  // namespace kavorn::test
