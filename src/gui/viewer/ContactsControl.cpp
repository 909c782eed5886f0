/*
 * Keeps the contact lines in step with the box and the shown sequence. A toggle of the box and a
 * change of sequence both lead to update(), which starts from a cleared overlay and the default
 * tooltip, then either draws or stops at the first condition that fails.
 */
#include "gui/viewer/ContactsControl.h"

#include "gui/chart/Chart.h"
#include "gui/chart/ContactOverlay.h"
#include "gui/viewer/ShownRecording.h"
#include "gui/viewer/ViewerTools.h"

#include "core/files/TimeAxis.h"
#include "core/protocol/ConfigurationCommand.h"

#include <QCheckBox>

#include <qcustomplot.h>

namespace kavorn {

ContactsControl::ContactsControl(QCheckBox& box, Chart& chart, const ShownRecording& recording,
                                 std::function<std::optional<Hemispheres>()> hemispheres)
    : QObject(&box),
      m_box(box),
      m_chart(chart),
      m_recording(recording),
      m_hemispheres(std::move(hemispheres)),
      m_overlay(std::make_unique<ContactOverlay>(chart))
{
    connect(&box, &QCheckBox::toggled, this, [this] {
        // update() requests no replot itself, so the toggle queues one here.
        update();
        m_chart.plot().replot(QCustomPlot::rpQueuedReplot);
    });
    connect(&recording, &ShownRecording::shownChanged, this, &ContactsControl::update);
}

ContactsControl::~ContactsControl() = default;

void ContactsControl::update()
{
    m_overlay->clear();
    m_box.setToolTip(ViewerTools::ContactsTip);
    const SequenceInfo* s = m_recording.shown();
    if (!m_box.isChecked() || s == nullptr || !s->hasHeader)
        return;
    // The day is checked before the hemispheres are requested, so the user is not questioned about
    // a sequence that has no eclipse to draw.
    const std::optional<QDate> day = sequenceDate(s->dateLine);
    if (!day || !eclipseNear(*day)) {
        m_box.setToolTip(QStringLiteral("Aucune éclipse de Soleil connue à la date de cette séquence."));
        return;
    }
    const std::optional<Hemispheres> sides = m_hemispheres();
    if (!sides) {
        // Without the blocker, unticking would emit toggled and enter update() again from within
        // itself.
        const QSignalBlocker block(m_box);
        m_box.setChecked(false);
        return;
    }
    const Result<SequenceContacts> drawn = m_overlay->draw(s->dateLine, s->latitudeLine, s->longitudeLine, *sides);
    m_box.setToolTip(drawn ? QStringLiteral("Contacts de l'éclipse du %1 (%2 à la position de la séquence)")
                                 .arg(instrumentDayText(drawn->eclipseDate), localEclipseKindText(drawn->kind))
                           : drawn.reason());
}

}  // namespace kavorn
