#include "gui/chart/ContactOverlay.h"

#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QColor LineColour(200, 0, 0);

}  // namespace

ContactOverlay::ContactOverlay(QCustomPlot& plot) : m_plot(&plot)
{
}

ContactOverlay::~ContactOverlay()
{
    clear();
}

void ContactOverlay::clear()
{
    if (m_plot.isNull())
        return;
    for (const QPointer<QCPAbstractItem>& item : std::as_const(m_items)) {
        if (!item.isNull())
            m_plot->removeItem(item.data());
    }
    m_items.clear();
    OverlayLayout::of(*m_plot).setLabels({});
}

Result<SequenceContacts> ContactOverlay::draw(const QString& dateLine, const QString& latitudeLine,
                                              const QString& longitudeLine, Hemispheres hemispheres)
{
    clear();
    Result<SequenceContacts> contacts = contactsForSequence(dateLine, latitudeLine, longitudeLine, hemispheres);
    if (!contacts || m_plot.isNull())
        return contacts;
    QCustomPlot& plot = *m_plot;
    QCPLayer* layer = overlayLayer(plot, ContactLayerName);
    QPen pen(LineColour, 1, Qt::DashLine);
    QList<QCPItemText*> labels;
    for (const ContactMark& mark : contacts->marks) {
        auto* line = new QCPItemStraightLine(&plot);
        line->setLayer(layer);
        line->setPen(pen);
        line->point1->setType(QCPItemPosition::ptPlotCoords);
        line->point2->setType(QCPItemPosition::ptPlotCoords);
        line->point1->setCoords(mark.seconds, 0);
        line->point2->setCoords(mark.seconds, 1);
        m_items << line;

        // The label hangs near the top of the plot, just right of its line,
        // on a background that keeps it readable over the curve; the
        // overlays' layout moves it down where it would cover another.
        auto* label = new QCPItemText(&plot);
        label->setLayer(layer);
        label->setText(mark.label);
        label->setColor(LineColour);
        label->setBrush(QColor(255, 255, 255, 215));
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(mark.seconds, 0.01);
        label->setPadding(QMargins(3, 0, 3, 0));
        m_items << label;
        labels << label;
    }
    OverlayLayout::of(plot).setLabels(labels);
    return contacts;
}

}  // namespace kavorn
