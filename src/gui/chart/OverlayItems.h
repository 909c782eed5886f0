#pragma once
// The items one overlay draws on a chart, kept together on the overlay's
// layer: vertical lines, bands across the chart's height and labels hung at
// its top. clear() removes these and nothing else of the chart.

#include <QList>
#include <QPointer>
#include <QString>

class QBrush;
class QColor;
class QCPAbstractItem;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCustomPlot;
class QPen;

namespace kavorn {

class OverlayItems {
public:
    // The items go on the layer of that name, just above the curves.
    OverlayItems(QCustomPlot& plot, QString layerName);
    ~OverlayItems();
    OverlayItems(const OverlayItems&) = delete;
    OverlayItems& operator=(const OverlayItems&) = delete;

    // A line across the chart at `seconds` on the time axis.
    QCPItemStraightLine* addLine(double seconds, const QPen& pen);
    // A band across the chart's height from `from` to `to` on the time axis.
    QCPItemRect* addBand(double from, double to, const QPen& pen, const QBrush& brush);
    // A label at the top of the chart, just right of `seconds`, on a light
    // background that keeps it readable over the curve; the chart's overlay
    // layout moves it down where it would cover another.
    QCPItemText* addLabel(double seconds, const QString& text, const QColor& colour);
    // Any other item, made on the plot by the caller.
    void keep(QCPAbstractItem* item);

    QCPLayer* layer() const;
    // Removes every item kept; the plot is not redrawn.
    void clear();

private:
    QPointer<QCustomPlot> m_plot;
    QString m_layerName;
    QList<QPointer<QCPAbstractItem>> m_items;
};

}  // namespace kavorn
