#pragma once
// What a chart carries besides its graphs: its lines and texts, in the order
// they were added.

#include <QList>
#include <QStringList>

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

}  // namespace kavorn::test
