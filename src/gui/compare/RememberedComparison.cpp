/*
 * Carries the comparison's list and choices to and from QSettings. The list is one value, made of
 * a map per entry, and each choice is a number under its own key. read() and write() share the
 * keys and field names, so renaming one leaves what was stored under the old name unread.
 */
#include "gui/compare/RememberedComparison.h"

#include <QSettings>
#include <QVariantList>
#include <QVariantMap>

namespace kavorn {

const QString RememberedComparison::EntriesKey = QStringLiteral("comparaison/sequences");
const QString RememberedComparison::AlignmentKey = QStringLiteral("comparaison/alignement");
const QString RememberedComparison::NormalisationKey = QStringLiteral("comparaison/normalisation");
const QString RememberedComparison::ReferenceKey = QStringLiteral("comparaison/referenceMinutes");

namespace {

const QString FileField = QStringLiteral("fichier");
const QString SequenceField = QStringLiteral("sequence");
const QString ShiftField = QStringLiteral("decalage");

// The key is looked for first, as toInt() on an absent value gives 0, which would pass for a
// remembered choice.
std::optional<int> rememberedNumber(const QSettings& settings, const QString& key)
{
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key).toInt();
}

}  // namespace

RememberedComparison RememberedComparison::read()
{
    const QSettings settings;
    RememberedComparison r;
    // With no list stored, toList() is empty and the loop does not run. In an entry that has a
    // file, a missing sequence or shift reads as 0.
    for (const QVariant& v : settings.value(EntriesKey).toList()) {
        const QVariantMap m = v.toMap();
        const QString file = m.value(FileField).toString();
        if (!file.isEmpty())
            r.entries.push_back({file, m.value(SequenceField).toInt(), m.value(ShiftField).toDouble()});
    }
    r.alignment = rememberedNumber(settings, AlignmentKey);
    r.normalisation = rememberedNumber(settings, NormalisationKey);
    r.referenceMinutes = rememberedNumber(settings, ReferenceKey);
    return r;
}

void RememberedComparison::write() const
{
    QSettings settings;
    QVariantList list;
    for (const CompareEntry& e : entries)
        list << QVariantMap{{FileField, e.file}, {SequenceField, e.sequence}, {ShiftField, e.shiftSeconds}};
    settings.setValue(EntriesKey, list);
    // The window always has a choice; a missing one is written as nothing.
    settings.setValue(AlignmentKey, alignment ? QVariant(*alignment) : QVariant());
    settings.setValue(NormalisationKey, normalisation ? QVariant(*normalisation) : QVariant());
    settings.setValue(ReferenceKey, referenceMinutes ? QVariant(*referenceMinutes) : QVariant());
}

}  // namespace kavorn
