#include "gui/viewer/ContactLines.h"

#include <qcustomplot.h>

namespace kavorn {

namespace {

const QColor LineColour(200, 0, 0);

QCPLayer* contactLayer(QCustomPlot& plot)
{
    if (QCPLayer* layer = plot.layer(ContactLayerName))
        return layer;
    plot.addLayer(ContactLayerName, plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    return plot.layer(ContactLayerName);
}

}  // namespace

void clearContactLines(QCustomPlot& plot)
{
    QCPLayer* layer = plot.layer(ContactLayerName);
    if (layer == nullptr)
        return;
    for (QCPLayerable* child : layer->children()) {
        if (auto* item = qobject_cast<QCPAbstractItem*>(child))
            plot.removeItem(item);
    }
}

Result<SequenceContacts> drawContactLines(QCustomPlot& plot, const QString& dateLine, const QString& latitudeLine,
                                          const QString& longitudeLine, Hemispheres hemispheres)
{
    clearContactLines(plot);
    Result<SequenceContacts> contacts = contactsForSequence(dateLine, latitudeLine, longitudeLine, hemispheres);
    if (!contacts)
        return contacts;
    QCPLayer* layer = contactLayer(plot);
    QPen pen(LineColour, 1, Qt::DashLine);
    // C2, Max and C3 lie a few minutes apart or less: each label takes a row
    // of its own, one below the other, so they never cover one another.
    double labelRow = 0;
    for (const ContactMark& mark : contacts->marks) {
        auto* line = new QCPItemStraightLine(&plot);
        line->setLayer(layer);
        line->setPen(pen);
        line->point1->setType(QCPItemPosition::ptPlotCoords);
        line->point2->setType(QCPItemPosition::ptPlotCoords);
        line->point1->setCoords(mark.seconds, 0);
        line->point2->setCoords(mark.seconds, 1);

        // The label hangs near the top of the plot, just right of its line.
        auto* label = new QCPItemText(&plot);
        label->setLayer(layer);
        label->setText(mark.label);
        label->setColor(LineColour);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(mark.seconds, 0.01 + 0.04 * labelRow++);
        label->setPadding(QMargins(3, 0, 0, 0));
    }
    return contacts;
}

}  // namespace kavorn
