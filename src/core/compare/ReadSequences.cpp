/*
 * Remembers how each reading ended, so that a changed list costs only the readings it adds.
 * keepOnly cuts both maps down to the list and returns the entries found in neither. take then
 * files the outcome, and needs the very list that was asked for, because failures point into it by
 * index.
 */
#include "core/compare/ReadSequences.h"

#include <QFileInfo>
#include <QSet>

namespace kavorn {

// The clock shift is no part of the key, so entries that differ only by it share one reading.
ReadSequences::Key ReadSequences::keyOf(const CompareEntry& entry)
{
    return {QFileInfo(entry.file).absoluteFilePath(), entry.sequence};
}

std::vector<CompareEntry> ReadSequences::keepOnly(const std::vector<CompareEntry>& listed)
{
    QMap<Key, std::shared_ptr<const ComparedSequence>> read;
    QMap<Key, QString> leftOut;
    QSet<Key> asked;
    std::vector<CompareEntry> missing;
    for (const CompareEntry& e : listed) {
        const Key key = keyOf(e);
        if (m_read.contains(key))
            read.insert(key, m_read.value(key));
        else if (m_leftOut.contains(key))
            leftOut.insert(key, m_leftOut.value(key));
        else if (!asked.contains(key)) {
            asked.insert(key);
            missing.push_back({e.file, e.sequence, 0});
        }
    }
    m_read = std::move(read);
    m_leftOut = std::move(leftOut);
    return missing;
}

void ReadSequences::take(const LoadedComparison& loaded, const std::vector<CompareEntry>& asked)
{
    for (size_t i = 0; i < loaded.sequences.size(); ++i)
        m_read.insert(keyOf(loaded.entries[i]), loaded.sequences[i]);
    // Whatever was asked for and did not come back is first marked with an empty reason, so that
    // keepOnly does not return it again; the loop below then writes the reasons given.
    for (const CompareEntry& e : asked) {
        if (!m_read.contains(keyOf(e)))
            m_leftOut.insert(keyOf(e), QString());
    }
    for (const LeftOut& left : loaded.leftOut) {
        for (const size_t i : left.entries)
            m_leftOut[keyOf(asked[i])] = left.reason;
    }
}

bool ReadSequences::known(const CompareEntry& entry) const
{
    const Key key = keyOf(entry);
    return m_read.contains(key) || m_leftOut.contains(key);
}

std::shared_ptr<const ComparedSequence> ReadSequences::sequence(const CompareEntry& entry) const
{
    return m_read.value(keyOf(entry));
}

QString ReadSequences::problem(const CompareEntry& entry) const
{
    return m_leftOut.value(keyOf(entry));
}

}  // namespace kavorn
