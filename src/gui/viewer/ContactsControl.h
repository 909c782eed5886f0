#pragma once
// The viewer's "Contacts" box: while it is ticked, the contacts of the
// eclipse of the shown sequence's day are drawn on the chart
// (ContactOverlay.h), and the box's tooltip says which eclipse, or why none.
// It follows the shown recording from one sequence to the next.

#include "core/eclipse/SequenceContacts.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;

namespace kavorn {

class Chart;
class ContactOverlay;
class ShownRecording;

class ContactsControl : public QObject {
    Q_OBJECT
public:
    // `hemispheres` gives those remembered or the user's answer; nothing
    // when the user gives none (the box is then unticked).
    ContactsControl(QCheckBox& box, Chart& chart, const ShownRecording& recording,
                    std::function<std::optional<Hemispheres>()> hemispheres);
    ~ContactsControl() override;

private:
    // Draws or removes the contacts on the shown sequence, as the box says.
    void update();

    QCheckBox& m_box;
    Chart& m_chart;
    const ShownRecording& m_recording;
    std::function<std::optional<Hemispheres>()> m_hemispheres;
    std::unique_ptr<ContactOverlay> m_overlay;
};

}  // namespace kavorn
