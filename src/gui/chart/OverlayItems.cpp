/*
 * Creates plot items for an overlay and remembers them, so that they can be removed without
 * touching the rest of the chart. Each add method builds its item, then passes it to keep, which
 * moves it to the overlay's layer and records it. The plot owns the items; the guarded pointers
 * here turn null when it deletes them. Adding needs a live plot, while clear and layer accept one
 * that is gone.
 */
#include "gui/chart/OverlayItems.h"

#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

namespace kavorn {

namespace {

// On the time axis across, a share of the chart's height down.
void onTime(QCPItemPosition& position, double seconds, double heightRatio)
{
    // Types come before coordinates: changing a type converts the coordinates already set to hold
    // the same pixel place.
    position.setTypeX(QCPItemPosition::ptPlotCoords);
    position.setTypeY(QCPItemPosition::ptAxisRectRatio);
    position.setCoords(seconds, heightRatio);
}

}  // namespace

OverlayItems::OverlayItems(QCustomPlot& plot, QString layerName) : m_plot(&plot), m_layerName(std::move(layerName))
{
}

OverlayItems::~OverlayItems()
{
    clear();
}

QCPLayer* OverlayItems::layer() const
{
    return m_plot.isNull() ? nullptr : overlayLayer(*m_plot, m_layerName);
}

void OverlayItems::keep(QCPAbstractItem* item)
{
    item->setLayer(layer());
    m_items << item;
}

QCPItemStraightLine* OverlayItems::addLine(double seconds, const QPen& pen)
{
    auto* line = new QCPItemStraightLine(m_plot.data());
    line->setPen(pen);
    line->point1->setType(QCPItemPosition::ptPlotCoords);
    line->point2->setType(QCPItemPosition::ptPlotCoords);
    // A straight line runs on past both points, so the values 0 and 1 only make it vertical and
    // need not be in view.
    line->point1->setCoords(seconds, 0);
    line->point2->setCoords(seconds, 1);
    keep(line);
    return line;
}

QCPItemRect* OverlayItems::addBand(double from, double to, const QPen& pen, const QBrush& brush)
{
    auto* band = new QCPItemRect(m_plot.data());
    onTime(*band->topLeft, from, 0);
    onTime(*band->bottomRight, to, 1);
    band->setPen(pen);
    band->setBrush(brush);
    keep(band);
    return band;
}

QCPItemText* OverlayItems::addLabel(double seconds, const QString& text, const QColor& colour)
{
    auto* label = new QCPItemText(m_plot.data());
    label->setText(text);
    label->setColor(colour);
    label->setBrush(QColor(255, 255, 255, 215));
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The same height at which the overlay layout starts its first row: 4 pixels down in a chart
    // 400 high.
    onTime(*label->position, seconds, 0.01);
    label->setPadding(QMargins(3, 0, 3, 0));
    keep(label);
    return label;
}

void OverlayItems::clear()
{
    if (m_plot.isNull())
        return;
    for (const QPointer<QCPAbstractItem>& item : std::as_const(m_items)) {
        if (!item.isNull())
            m_plot->removeItem(item.data());
    }
    m_items.clear();
}

}  // namespace kavorn
