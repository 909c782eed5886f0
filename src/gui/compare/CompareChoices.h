#pragma once
// The comparison's choices for the whole chart: how the curves are aligned,
// how they are normalised and, when by the start, over how many minutes.

#include "core/compare/Comparison.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QSpinBox;

namespace kavorn {

struct RememberedComparison;

class CompareChoices : public QWidget {
    Q_OBJECT
public:
    explicit CompareChoices(QWidget* parent);

    CompareSettings settings() const;
    void setAlignment(Alignment alignment);
    void setNormalisation(Normalisation normalisation);
    // The eclipse alignment could not be had: the time of day instead,
    // without a word through changed().
    void fallBackToTimeOfDay();

    // Puts back what was remembered; a choice the boxes do not know leaves
    // their first one.
    void restore(const RememberedComparison& remembered);
    void remember(RememberedComparison& remembered) const;

signals:
    void changed();

private:
    QComboBox* m_alignmentBox = nullptr;
    QComboBox* m_normalisationBox = nullptr;
    QSpinBox* m_referenceBox = nullptr;
};

}  // namespace kavorn
