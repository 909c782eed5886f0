#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kavorn {

namespace {

// Room between the chart's edges and the box, as a share of the chart.
constexpr double SideRoom = 0.01;
constexpr double TopRoom = 0.02;
// Room between two rows of labels, pixels.
constexpr double RowGap = 2;
// Room above and below the box when it stands under the charts, pixels.
constexpr int BelowGap = 4;

// The rectangle a text item covers, drawn at `topLeft`.
QRectF textRect(const QCPItemText& text, QPointF topLeft)
{
    const QFontMetricsF metrics(text.font());
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, 0, 0), Qt::TextDontClip | text.textAlignment(), text.text());
    const QMargins pad = text.padding();
    return QRectF(topLeft,
                  QSizeF(bounds.width() + pad.left() + pad.right(), bounds.height() + pad.top() + pad.bottom()));
}

// How many measures of the chart's graphs fall in `area` (pixels).
qsizetype measuresIn(const QCustomPlot& plot, const QRectF& area)
{
    qsizetype count = 0;
    for (int i = 0; i < plot.graphCount(); ++i) {
        const QCPGraph* graph = plot.graph(i);
        if (graph->keyAxis() != plot.xAxis || graph->valueAxis() != plot.yAxis)
            continue;
        const double from = plot.xAxis->pixelToCoord(area.left());
        const double to = plot.xAxis->pixelToCoord(area.right());
        const auto data = graph->data();
        for (auto it = data->findBegin(std::min(from, to), false); it != data->findEnd(std::max(from, to), false);
             ++it) {
            const double y = plot.yAxis->coordToPixel(it->value);
            count += y >= area.top() && y <= area.bottom() ? 1 : 0;
        }
    }
    return count;
}

struct Corner {
    Qt::Alignment alignment;
    double x;  // share of the chart's width
    double y;  // share of its height
};

}  // namespace

QCPLayer* overlayLayer(QCustomPlot& plot, const QString& name)
{
    if (QCPLayer* layer = plot.layer(name))
        return layer;
    plot.addLayer(name, plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    return plot.layer(name);
}

OverlayLayout::OverlayLayout(QCustomPlot& plot) : m_plot(plot)
{
    connect(&plot, &QCustomPlot::afterLayout, this, &OverlayLayout::layOut);
}

void OverlayLayout::setTextBox(QCPItemText* box)
{
    m_box = box;
    // The box's row goes with it, before anything else changes the layout.
    if (box == nullptr && !m_roomBelow.isNull()) {
        m_plot.plotLayout()->remove(m_roomBelow.data());
        m_plot.plotLayout()->simplify();
    }
}

void OverlayLayout::setLabels(const QList<QCPItemText*>& labels)
{
    m_labels.clear();
    for (QCPItemText* label : labels)
        m_labels << label;
}

void OverlayLayout::setNoteLabels(const QList<QCPItemText*>& labels)
{
    m_noteLabels.clear();
    for (QCPItemText* label : labels)
        m_noteLabels << label;
}

void OverlayLayout::layOut()
{
    placeTextBox();
    placeLabels();
}

void OverlayLayout::relayOut()
{
    QCPLayoutGrid* grid = m_plot.plotLayout();
    grid->update(QCPLayoutElement::upPreparation);
    grid->update(QCPLayoutElement::upMargins);
    grid->update(QCPLayoutElement::upLayout);
}

void OverlayLayout::removeRoomBelow()
{
    if (m_roomBelow.isNull())
        return;
    m_plot.plotLayout()->remove(m_roomBelow.data());
    m_plot.plotLayout()->simplify();
    relayOut();
}

void OverlayLayout::placeTextBox()
{
    if (m_box.isNull()) {
        removeRoomBelow();
        return;
    }
    // Measured with the chart at its full height.
    removeRoomBelow();
    // Top left first, where a reader looks first; another corner where the
    // top left hides measures and it hides none.
    static constexpr std::array<Corner, 4> Corners{{
        {Qt::AlignLeft | Qt::AlignTop, SideRoom, TopRoom},
        {Qt::AlignRight | Qt::AlignTop, 1 - SideRoom, TopRoom},
        {Qt::AlignLeft | Qt::AlignBottom, SideRoom, 1 - TopRoom},
        {Qt::AlignRight | Qt::AlignBottom, 1 - SideRoom, 1 - TopRoom},
    }};
    const QRect chart = m_plot.axisRect()->rect();
    const QSizeF size = textRect(*m_box, {}).size();
    for (const Corner& corner : Corners) {
        const QPointF anchor(chart.left() + corner.x * chart.width(), chart.top() + corner.y * chart.height());
        const QPointF topLeft(corner.alignment & Qt::AlignRight ? anchor.x() - size.width() : anchor.x(),
                              corner.alignment & Qt::AlignBottom ? anchor.y() - size.height() : anchor.y());
        if (measuresIn(m_plot, QRectF(topLeft, size)) == 0) {
            m_box->setClipToAxisRect(true);
            m_box->position->setType(QCPItemPosition::ptAxisRectRatio);
            m_box->position->setAxisRect(m_plot.axisRect());
            m_box->setPositionAlignment(corner.alignment);
            m_box->position->setCoords(corner.x, corner.y);
            return;
        }
    }
    // No corner is free: the box goes under the charts, in a row of its own.
    QCPLayoutGrid* grid = m_plot.plotLayout();
    m_roomBelow = new QCPLayoutElement(&m_plot);
    const int height = int(std::ceil(size.height())) + 2 * BelowGap;
    m_roomBelow->setMinimumSize(0, height);
    m_roomBelow->setMaximumSize(QWIDGETSIZE_MAX, height);
    const int row = grid->rowCount();
    grid->addElement(row, 0, m_roomBelow.data());
    grid->setRowStretchFactor(row, 0.01);
    relayOut();
    m_box->setClipToAxisRect(false);  // it stands outside the chart
    m_box->position->setType(QCPItemPosition::ptAbsolute);
    m_box->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_box->position->setCoords(chart.left(), m_roomBelow->rect().top() + BelowGap);
}

void OverlayLayout::placeLabels()
{
    const QRect chart = m_plot.axisRect()->rect();
    if (chart.height() <= 0)
        return;
    QList<QRectF> taken;
    if (!m_box.isNull()) {
        const QPointF anchor = m_box->position->pixelPosition();
        const Qt::Alignment a = m_box->positionAlignment();
        const QSizeF size = textRect(*m_box, {}).size();
        taken << QRectF(QPointF(a & Qt::AlignRight ? anchor.x() - size.width() : anchor.x(),
                                a & Qt::AlignBottom ? anchor.y() - size.height() : anchor.y()),
                        size);
    }
    const double top = chart.top() + 0.01 * chart.height();
    // The contacts' labels first, then the notes' where room is left.
    QList<QPointer<QCPItemText>> labels = m_labels;
    QList<QPointer<QCPItemText>> notes;
    for (const QPointer<QCPItemText>& label : m_noteLabels) {
        if (!label.isNull())
            notes << label;
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto& a, const auto& b) { return a->position->key() < b->position->key(); });
    labels << notes;
    for (const QPointer<QCPItemText>& label : std::as_const(labels)) {
        if (label.isNull())
            continue;
        const double x = m_plot.xAxis->coordToPixel(label->position->key());
        QRectF place = textRect(*label, QPointF(x, top));
        // Down a row while it would cover a label already placed, or the box.
        for (int row = 0; row < 50; ++row) {
            const bool free =
                std::none_of(taken.begin(), taken.end(), [&place](const QRectF& t) { return t.intersects(place); });
            if (free)
                break;
            place.translate(0, place.height() + RowGap);
        }
        taken << place;
        label->position->setCoords(label->position->key(), (place.top() - chart.top()) / chart.height());
    }
}

}  // namespace kavorn
