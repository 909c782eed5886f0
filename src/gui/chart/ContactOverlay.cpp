/*
 * Marks a sequence's contacts on the chart, a dashed line and a label for each. draw() clears the
 * earlier marks before computing, so a failure leaves none on show. The labels also go to the
 * chart's overlay layout, tested for null before use.
 */
#include "gui/chart/ContactOverlay.h"

#include "gui/chart/Chart.h"
#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QColor LineColour(200, 0, 0);

}  // namespace

ContactOverlay::ContactOverlay(Chart& chart) : m_items(chart.plot(), ContactLayerName), m_layout(&chart.overlays())
{
}

ContactOverlay::~ContactOverlay()
{
    clear();
}

void ContactOverlay::clear()
{
    m_items.clear();
    if (!m_layout.isNull())
        m_layout->setLabels({});
}

Result<SequenceContacts> ContactOverlay::draw(const QString& dateLine, const QString& latitudeLine,
                                              const QString& longitudeLine, Hemispheres hemispheres)
{
    clear();
    Result<SequenceContacts> contacts = contactsForSequence(dateLine, latitudeLine, longitudeLine, hemispheres);
    // A failure goes back to the caller as it came; without a layout, the contacts are returned
    // undrawn.
    if (!contacts || m_layout.isNull())
        return contacts;
    const QPen pen(LineColour, 1, Qt::DashLine);
    QList<QCPItemText*> labels;
    for (const ContactMark& mark : contacts->marks) {
        m_items.addLine(mark.seconds, pen);
        labels << m_items.addLabel(mark.seconds, mark.label, LineColour);
    }
    m_layout->setLabels(labels);
    return contacts;
}

}  // namespace kavorn
