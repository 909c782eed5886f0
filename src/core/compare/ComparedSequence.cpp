/*
 * Turns one sequence of a store into time-ordered arrays with a light range per block, and answers
 * searches on them. takeSequence fills the arrays, compacts them in place and ends with
 * computeBlocks. firstAtOrAfter then relies on the times being sorted, and rangeOf on the blocks
 * matching the lights, so whoever changes the lights must call computeBlocks before the next
 * rangeOf.
 */
#include "core/compare/ComparedSequence.h"

#include "core/files/TimeAxis.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavorn {

namespace {

// What a header line says after its "Name : " prefix.
QString lineValue(const QString& line)
{
    // Only the first colon cuts, so a value such as "12:30" stays whole. A line without a colon is
    // taken entire.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return (colon < 0 ? line : line.mid(colon + 1)).trimmed();
}

}  // namespace

qsizetype ComparedSequence::firstAtOrAfter(double seconds) const
{
    // Times are whole hundredths: the first at or after `seconds` is the first
    // not below its value rounded up.
    const double hundredths = std::ceil(seconds * 100.0 - 1e-6);
    // Both bounds are tested before the cast, as converting a double outside the range of qint32
    // is undefined.
    if (hundredths > 2147483647.0)
        return size();
    if (hundredths < -2147483648.0)
        return 0;
    const auto key = static_cast<qint32>(hundredths);
    return std::lower_bound(times.begin(), times.end(), key) - times.begin();
}

LightRange ComparedSequence::rangeOf(qsizetype from, qsizetype to) const
{
    return envelope::spanOf<qint32>(
        from, to, [this](qsizetype k) { return lights[size_t(k)]; },
        [this](qsizetype b) -> const LightRange& { return blocks[size_t(b)]; });
}

qsizetype ComparedSequence::bytesHeld() const
{
    // Capacities, not sizes: the room of measures dropped by takeSequence is still held.
    return static_cast<qsizetype>(times.capacity() * sizeof(qint32) + lights.capacity() * sizeof(qint32)
                                  + blocks.capacity() * sizeof(LightRange));
}

QString legendName(const ComparedSequence& s)
{
    QString name = QStringLiteral("%1 séq. %2").arg(QFileInfo(s.file).completeBaseName()).arg(s.number);
    if (!s.hasHeader)
        return name + QStringLiteral(" (sans en-tête)");
    const QString date = lineValue(s.dateLine);
    // Two empty lines leave a lone space, which the trimming turns into the empty text tested
    // below.
    const QString place = (lineValue(s.latitudeLine) + QLatin1Char(' ') + lineValue(s.longitudeLine)).trimmed();
    if (!date.isEmpty())
        name += QStringLiteral(", ") + date;
    if (!place.isEmpty())
        name += QStringLiteral(", ") + place;
    // The name heads a column of a ";"-separated file.
    name.replace(QLatin1Char(';'), QLatin1Char(','));
    return name;
}

void computeBlocks(ComparedSequence& s)
{
    s.blocks = envelope::blocksOf(std::span<const qint32>(s.lights));
}

ComparedSequence takeSequence(SequenceStore& store, const SequenceInfo& info, const QString& file, bool whole)
{
    ComparedSequence s;
    s.file = file;
    s.number = info.number;
    s.hasHeader = info.hasHeader;
    s.timeLine = info.timeLine;
    s.dateLine = info.dateLine;
    s.latitudeLine = info.latitudeLine;
    s.longitudeLine = info.longitudeLine;
    if (whole) {
        // The measures stay where the reading put them; the times are
        // rewritten in place (each is read before it is written over).
        s.times = std::move(store.stamps);
        s.lights = std::move(store.lights);
        // `info` may lie inside this store: all its fields were read above, and none may be read
        // after this.
        store = SequenceStore();
    } else {
        const auto stamps = store.stampsOf(info);
        const auto lights = store.lightsOf(info);
        s.times.assign(stamps.begin(), stamps.end());
        s.lights.assign(lights.begin(), lights.end());
    }

    qsizetype kept = 0;
    qint32* const times = s.times.data();
    qint32* const lights = s.lights.data();
    // The spans view the very arrays the callback writes to. This holds only while each measure
    // read gives at most one call, so that `kept` never runs ahead of the reading.
    const TimePlacement placed = placeInTimeOrder(
        std::span<const qint32>(s.times), std::span<const qint32>(s.lights), [&](double key, qint32 light) {
            // Rounded, not cut: 0.29 * 100 falls just under 29 in doubles, and a plain cast would
            // give 28.
            times[kept] = static_cast<qint32>(std::llround(key * RecordsPerSecond));
            lights[kept] = light;
            ++kept;
        });
    // Removes the stale tail before the blocks are computed, or their ranges would include it.
    s.times.resize(size_t(kept));
    s.lights.resize(size_t(kept));
    s.leftOut = placed.leftOut;
    computeBlocks(s);
    return s;
}

}  // namespace kavorn
