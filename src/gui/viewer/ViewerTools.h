#pragma once
// The strip below the viewer's chart: "Contacts", the exports ("CSV...",
// "Image..."), the readout of the point under the mouse, the analysis's
// button and "Comparer…", each standing under one of the header's controls.

#include "gui/chart/ChartExport.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace kavorn {

class SequenceCaption;

class ViewerTools : public QWidget {
    Q_OBJECT
public:
    // `imageChosen` is called with the choice of the "Image..." menu.
    ViewerTools(QWidget* parent, const SequenceCaption& header,
                const std::function<void(ImageFormat, ImageSize)>& imageChosen);

    // The analysis's button goes between the readout and "Comparer…".
    void placeAnalysisButton(QToolButton* button);
    // The notes' button goes after it, before "Comparer…".
    void placeNotesButton(QToolButton* button);

    QCheckBox* contactsBox() const { return m_contactsBox; }
    QToolButton* csvButton() const { return m_csvButton; }
    QToolButton* compareButton() const { return m_compareButton; }
    QLabel* readout() const { return m_cursorLabel; }

    // The contacts box's tooltip when it has nothing to say of a sequence.
    static const QString ContactsTip;

private:
    void layOut(const SequenceCaption& header);

    QHBoxLayout* m_row = nullptr;
    QCheckBox* m_contactsBox = nullptr;
    QToolButton* m_csvButton = nullptr;
    QToolButton* m_imageButton = nullptr;
    QLabel* m_cursorLabel = nullptr;
    QToolButton* m_compareButton = nullptr;
};

}  // namespace kavorn
