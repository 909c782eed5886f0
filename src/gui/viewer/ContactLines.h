#pragma once
// The contacts of an eclipse drawn on the chart of a sequence: a labelled
// vertical line ("C1", "C2", "Max", "C3", "C4") at each instant computed for
// the sequence's day and position. The viewer draws them when "Contacts" is
// ticked; any other chart of a sequence can draw them the same way.

#include "core/eclipse/SequenceContacts.h"

#include <QString>

class QCustomPlot;

namespace kavorn {

// The lines live on a layer of this name, above the curve.
inline const QString ContactLayerName = QStringLiteral("contacts");

// Removes any contact lines, then draws those of the sequence whose header
// lines are given. The result says what was drawn (its Marks), or why nothing
// was. The plot is not redrawn.
Result<SequenceContacts> drawContactLines(QCustomPlot& plot, const QString& dateLine, const QString& latitudeLine,
                                          const QString& longitudeLine, Hemispheres hemispheres);

// Removes the contact lines; the plot is not redrawn.
void clearContactLines(QCustomPlot& plot);

}  // namespace kavorn
