/*
 * Holds the comparison's choices in three boxes, which are its only state: settings() reads them
 * afresh at each call. A change by the user or by a setter runs the same box signals and ends in
 * changed(), except in fallBackToTimeOfDay, which blocks them. Each item carries its enum value as
 * data, so lookups don't depend on the order of the items, though restore falls back on the first.
 */
#include "gui/compare/CompareChoices.h"

#include "gui/ObjectNames.h"
#include "gui/compare/RememberedComparison.h"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace kavorn {

CompareChoices::CompareChoices(QWidget* parent) : QWidget(parent)
{
    m_alignmentBox = new QComboBox(this);
    m_alignmentBox->setObjectName(names::CompareAlignmentBox);
    m_alignmentBox->addItem(QStringLiteral("Heure UT du jour"), int(Alignment::TimeOfDay));
    m_alignmentBox->addItem(QStringLiteral("Maximum de l'éclipse à chaque position"), int(Alignment::Eclipse));
    m_alignmentBox->addItem(QStringLiteral("Minimum de lumière de chaque séquence"), int(Alignment::LightMinimum));
    m_normalisationBox = new QComboBox(this);
    m_normalisationBox->setObjectName(names::CompareNormalisationBox);
    m_normalisationBox->addItem(QStringLiteral("Valeurs brutes"), int(Normalisation::None));
    m_normalisationBox->addItem(QStringLiteral("Divisées par la médiane du début"), int(Normalisation::Start));
    m_normalisationBox->addItem(QStringLiteral("Divisées par la médiane de toute la séquence"),
                                int(Normalisation::Whole));
    m_referenceBox = new QSpinBox(this);
    m_referenceBox->setObjectName(names::CompareReferenceBox);
    m_referenceBox->setRange(1, 600);
    m_referenceBox->setValue(int(CompareSettings::DefaultReferenceSeconds / 60));
    m_referenceBox->setToolTip(
        QStringLiteral("Durée, depuis la première mesure de chaque séquence, "
                       "dont la médiane sert de référence"));
    // The normalisation box starts on its first item, which uses no reference.
    m_referenceBox->setEnabled(false);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Alignement :"), m_alignmentBox);
    form->addRow(QStringLiteral("Normalisation :"), m_normalisationBox);
    form->addRow(QStringLiteral("Référence (minutes) :"), m_referenceBox);

    const auto chosen = [this] {
        m_referenceBox->setEnabled(settings().normalisation == Normalisation::Start);
        emit changed();
    };
    // Connected only now, because filling the boxes above already changes their current index and
    // would emit changed() during construction.
    connect(m_alignmentBox, &QComboBox::currentIndexChanged, this, chosen);
    connect(m_normalisationBox, &QComboBox::currentIndexChanged, this, chosen);
    connect(m_referenceBox, &QSpinBox::valueChanged, this, chosen);
}

CompareSettings CompareChoices::settings() const
{
    CompareSettings s;
    s.alignment = static_cast<Alignment>(m_alignmentBox->currentData().toInt());
    s.normalisation = static_cast<Normalisation>(m_normalisationBox->currentData().toInt());
    // The box counts minutes and the settings seconds: 15 becomes 900.
    s.referenceSeconds = m_referenceBox->value() * 60.0;
    return s;
}

void CompareChoices::setAlignment(Alignment alignment)
{
    // findData gives -1 for a value no item carries, which leaves the box with nothing selected.
    // restore relies on this to spot unknown values.
    m_alignmentBox->setCurrentIndex(m_alignmentBox->findData(int(alignment)));
}

void CompareChoices::setNormalisation(Normalisation normalisation)
{
    m_normalisationBox->setCurrentIndex(m_normalisationBox->findData(int(normalisation)));
}

void CompareChoices::fallBackToTimeOfDay()
{
    // Blocking also skips the lambda that enables the reference box, which is harmless as the
    // alignment has no part in that.
    const QSignalBlocker quiet(m_alignmentBox);
    setAlignment(Alignment::TimeOfDay);
}

void CompareChoices::restore(const RememberedComparison& remembered)
{
    // Values that were not remembered leave their box alone. Signals are not blocked here, so each
    // box that changes emits changed().
    if (remembered.alignment)
        setAlignment(static_cast<Alignment>(*remembered.alignment));
    if (remembered.normalisation)
        setNormalisation(static_cast<Normalisation>(*remembered.normalisation));
    // The spin box holds this to its range, so 900 minutes becomes 600.
    if (remembered.referenceMinutes)
        m_referenceBox->setValue(*remembered.referenceMinutes);
    // After an unknown value the index is -1, and max(0, -1) selects the first item.
    m_alignmentBox->setCurrentIndex(std::max(0, m_alignmentBox->currentIndex()));
    m_normalisationBox->setCurrentIndex(std::max(0, m_normalisationBox->currentIndex()));
    m_referenceBox->setEnabled(settings().normalisation == Normalisation::Start);
}

void CompareChoices::remember(RememberedComparison& remembered) const
{
    // The item's data is stored rather than its index, as restore looks it up by data.
    remembered.alignment = m_alignmentBox->currentData().toInt();
    remembered.normalisation = m_normalisationBox->currentData().toInt();
    remembered.referenceMinutes = m_referenceBox->value();
}

}  // namespace kavorn
