#pragma once
// The contacts of an eclipse drawn on the chart of a sequence: a labelled
// vertical line ("C1", "C2", "Max", "C3", "C4") at each instant computed for
// the sequence's day and position. The viewer draws them when "Contacts" is
// ticked, `kavorn --plot --contacts` the same way. The overlay owns its
// lines and labels: it removes those and nothing else.

#include "core/eclipse/SequenceContacts.h"
#include "gui/chart/OverlayItems.h"

#include <QPointer>
#include <QString>

namespace kavorn {

class Chart;
class OverlayLayout;

// The lines live on a layer of this name, above the curve.
inline const QString ContactLayerName = QStringLiteral("contacts");

class ContactOverlay {
public:
    explicit ContactOverlay(Chart& chart);
    ~ContactOverlay();
    ContactOverlay(const ContactOverlay&) = delete;
    ContactOverlay& operator=(const ContactOverlay&) = delete;

    // Removes the lines drawn before, then draws those of the sequence whose
    // header lines are given. The result says what was drawn (its marks), or
    // why nothing was. The plot is not redrawn.
    Result<SequenceContacts> draw(const QString& dateLine, const QString& latitudeLine, const QString& longitudeLine,
                                  Hemispheres hemispheres);
    // Removes the lines; the plot is not redrawn.
    void clear();

private:
    OverlayItems m_items;
    QPointer<OverlayLayout> m_layout;
};

}  // namespace kavorn
