#pragma once
// A recording's notes drawn on a chart: an instant as a labelled vertical
// line, an interval as a shaded band with its label, hatched when it is left
// out of the analysis. The viewer, the comparison (each entry's notes in its
// colour) and `kavorn --plot` draw them through here. The overlay owns its
// items: it removes those and nothing else.

#include "core/files/RecordingNotes.h"
#include "gui/chart/OverlayItems.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <span>
#include <vector>

namespace kavorn {

class Chart;
class OverlayLayout;

// The notes live on a layer of this name, above the curves.
inline const QString NotesLayerName = QStringLiteral("notes");

// A note as drawn: its place on the chart's time axis (seconds) and its label.
struct DrawnNote {
    double start = 0;
    double end = 0;  // equal to start for an instant
    bool interval = false;
    bool exclude = false;
    QString label;
    QColor colour;
};

// The colour of a recording's notes when nothing else sets it.
inline const QColor NotesColour(190, 100, 0);

// The notes of `sequence`, whose readings cover `span` on its time axis, as
// drawn in `colour`, moved by `shift` seconds along the chart's axis (the
// comparison's shift and alignment), in time order.
std::vector<DrawnNote> drawnNotesOf(const RecordingNotes& notes, int sequence, const AxisSpan& span,
                                    const QColor& colour, double shift = 0);

class NotesOverlay {
public:
    explicit NotesOverlay(Chart& chart);
    ~NotesOverlay();
    NotesOverlay(const NotesOverlay&) = delete;
    NotesOverlay& operator=(const NotesOverlay&) = delete;

    // Removes the notes drawn before and draws these; the plot is not redrawn.
    void draw(std::span<const DrawnNote> notes);
    // Removes the notes; the plot is not redrawn.
    void clear();

    // The label a note's text gets on the chart: its first line, cut short.
    static QString labelOf(const QString& text);

private:
    OverlayItems m_items;
    QPointer<OverlayLayout> m_layout;
};

}  // namespace kavorn
