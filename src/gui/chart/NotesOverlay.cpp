/*
 * Converts a sequence's notes into drawable records and puts them on a chart as lines, bands and
 * labels. drawnNotesOf filters, places and sorts the notes; draw replaces what was drawn before,
 * then hands the labels to the chart's layout, which moves them apart when the plot is laid out.
 * The layout is held by a guarded pointer, and once it is gone nothing more is drawn.
 */
#include "gui/chart/NotesOverlay.h"

#include "gui/chart/Chart.h"
#include "gui/chart/OverlayLayout.h"

#include <qcustomplot.h>

#include <algorithm>

namespace kavorn {

namespace {

constexpr int LabelLength = 40;
constexpr int BandAlpha = 45;
// Higher than the plain band's because the hatch pattern colours only part of the area.
constexpr int HatchAlpha = 150;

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
    // Stable, so that notes with the same start keep the order they have in the recording.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const DrawnNote& a, const DrawnNote& b) { return a.start < b.start; });
    return drawn;
}

NotesOverlay::NotesOverlay(Chart& chart) : m_items(chart.plot(), NotesLayerName), m_layout(&chart.overlays())
{
}

NotesOverlay::~NotesOverlay()
{
    clear();
}

QString NotesOverlay::labelOf(const QString& text)
{
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // A line of 41 characters becomes its first 39 and the ellipsis, 40 in all; one of exactly 40
    // stays whole.
    if (line.size() > LabelLength)
        line = line.left(LabelLength - 1) + QStringLiteral("…");
    // Also reached when the text opens with a line break, whatever follows it.
    if (line.isEmpty())
        line = QStringLiteral("Note");
    return line;
}

void NotesOverlay::clear()
{
    m_items.clear();
    if (!m_layout.isNull())
        m_layout->setNoteLabels({});
}

void NotesOverlay::draw(std::span<const DrawnNote> notes)
{
    clear();
    if (m_layout.isNull())
        return;
    QList<QCPItemText*> labels;
    for (const DrawnNote& note : notes) {
        if (note.interval) {
            // Hatched when the analysis leaves it out: the analysis draws no
            // band of its own over it.
            QColor fill = note.colour;
            fill.setAlpha(note.exclude ? HatchAlpha : BandAlpha);
            m_items.addBand(note.start, note.end, QPen(note.colour, 1, Qt::DotLine),
                            note.exclude ? QBrush(fill, Qt::BDiagPattern) : QBrush(fill));
        } else {
            m_items.addLine(note.start, QPen(note.colour, 1, note.exclude ? Qt::SolidLine : Qt::DashDotLine));
        }
        labels << m_items.addLabel(note.start, labelOf(note.label), note.colour);
    }
    m_layout->setNoteLabels(labels);
}

}  // namespace kavorn
