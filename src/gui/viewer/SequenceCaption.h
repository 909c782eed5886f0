#pragma once
// The row above the viewer's chart: the reload picture, the choice of the
// sequence, "Tout voir" and "PNG...", then the lines of the shown sequence's
// header (date, time, latitude, longitude) and its number of measures.

#include "core/files/SequenceStore.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace kavorn {

class ClickableImage;

class SequenceCaption : public QWidget {
    Q_OBJECT
public:
    explicit SequenceCaption(QWidget* parent);

    // Lists the file's sequences in the box, none chosen.
    void listSequences(const SequenceStore& store);
    // Shows the sequence's header lines.
    void showHeaderOf(const SequenceInfo& sequence);
    // Shows the number chosen in the box, without telling sequenceChosen.
    void showChosen(int number);
    // The lines as they are before any sequence is shown.
    void showNoSequence();
    // "Data : n measures", with a warning when the reading stopped inside
    // the sequence, and the lines left out in the tooltip.
    void showSize(qsizetype count, bool cut, qsizetype leftOut = 0);

    // What the strip below lines its controls up with.
    int sequenceChoiceWidth() const;

signals:
    void reloadClicked();
    void sequenceChosen(int number);
    void wholeViewClicked();
    void pngClicked();

private:
    void buildSequenceChoice();
    void buildHeaderLines();
    void layOut();
    void setLines(const QString& date, const QString& time, const QString& latitude, const QString& longitude);

    ClickableImage* m_reloadImage = nullptr;
    QLabel* m_sequenceLabel = nullptr;
    QComboBox* m_sequenceBox = nullptr;
    QToolButton* m_wholeViewButton = nullptr;
    QToolButton* m_pngButton = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_latitudeLabel = nullptr;
    QLabel* m_longitudeLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
};

}  // namespace kavorn
