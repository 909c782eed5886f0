#include "gui/chart/NotesOverlay.h"

#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

#include <algorithm>

namespace kavorn {

namespace {

constexpr int LabelLength = 40;
constexpr int BandAlpha = 45;
constexpr int HatchAlpha = 150;

QCPItemPosition& onTime(QCPItemPosition& position, double seconds, double heightRatio)
{
    position.setTypeX(QCPItemPosition::ptPlotCoords);
    position.setTypeY(QCPItemPosition::ptAxisRectRatio);
    position.setCoords(seconds, heightRatio);
    return position;
}

}  // namespace

std::vector<DrawnNote> drawnNotesOf(const RecordingNotes& notes, int sequence, const AxisSpan& span,
                                    const QColor& colour, double shift)
{
    std::vector<DrawnNote> drawn;
    for (const RecordingNote& note : notes) {
        if (note.sequence != sequence)
            continue;
        const PlacedNote placed = placeNote(note, span);
        drawn.push_back({placed.start + shift, placed.end + shift, note.isInterval(), note.exclude, note.text, colour});
    }
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const DrawnNote& a, const DrawnNote& b) { return a.start < b.start; });
    return drawn;
}

NotesOverlay::NotesOverlay(QCustomPlot& plot) : m_plot(&plot)
{
}

NotesOverlay::~NotesOverlay()
{
    clear();
}

QString NotesOverlay::labelOf(const QString& text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.size() > LabelLength)
        line = line.left(LabelLength - 1) + QStringLiteral("…");
    if (line.isEmpty())
        line = QStringLiteral("Note");
    return line;
}

void NotesOverlay::clear()
{
    if (m_plot.isNull())
        return;
    for (const QPointer<QCPAbstractItem>& item : std::as_const(m_items)) {
        if (!item.isNull())
            m_plot->removeItem(item.data());
    }
    m_items.clear();
    OverlayLayout::of(*m_plot).setNoteLabels({});
}

void NotesOverlay::draw(std::span<const DrawnNote> notes)
{
    clear();
    if (m_plot.isNull())
        return;
    QCustomPlot& plot = *m_plot;
    QCPLayer* layer = overlayLayer(plot, NotesLayerName);
    QList<QCPItemText*> labels;
    for (const DrawnNote& note : notes) {
        if (note.interval) {
            auto* band = new QCPItemRect(&plot);
            band->setLayer(layer);
            onTime(*band->topLeft, note.start, 0);
            onTime(*band->bottomRight, note.end, 1);
            QColor fill = note.colour;
            fill.setAlpha(note.exclude ? HatchAlpha : BandAlpha);
            band->setBrush(note.exclude ? QBrush(fill, Qt::BDiagPattern) : QBrush(fill));
            band->setPen(QPen(note.colour, 1, Qt::DotLine));
            m_items << band;
        } else {
            auto* line = new QCPItemStraightLine(&plot);
            line->setLayer(layer);
            line->setPen(QPen(note.colour, 1, note.exclude ? Qt::SolidLine : Qt::DashDotLine));
            line->point1->setType(QCPItemPosition::ptPlotCoords);
            line->point2->setType(QCPItemPosition::ptPlotCoords);
            line->point1->setCoords(note.start, 0);
            line->point2->setCoords(note.start, 1);
            m_items << line;
        }
        // As the contacts' labels: near the top, just right of the start,
        // moved down by the overlays' layout where it would cover another.
        auto* label = new QCPItemText(&plot);
        label->setLayer(layer);
        label->setText(labelOf(note.label));
        label->setColor(note.colour);
        label->setBrush(QColor(255, 255, 255, 215));
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        onTime(*label->position, note.start, 0.01);
        label->setPadding(QMargins(3, 0, 3, 0));
        m_items << label;
        labels << label;
    }
    OverlayLayout::of(plot).setNoteLabels(labels);
}

}  // namespace kavorn
