#pragma once
// The contacts of an eclipse on a recorded sequence: its "Date : " line gives
// the day, its "Latitude : " and "Longitude : " lines the place. Those lines
// carry no hemisphere (the instrument writes degrees and minutes only), so
// the hemispheres are given apart.

#include "core/base/Result.h"
#include "core/eclipse/LocalCircumstances.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace kavorn {

struct Hemispheres {
    bool north = true;
    bool east = true;
};

// "NE", "sw", " No "...: N or S, then E, W or O (ouest) for the west.
std::optional<Hemispheres> parseHemispheres(const QString& text);

// The day of a "Date : dd/mm/yy" line (two-digit years are 20yy; four
// digits are read as they are).
std::optional<QDate> sequenceDate(const QString& dateLine);
// The place of "Latitude : 42°03.60000" and "Longitude : 003°31.2000" lines
// (degrees, then decimal minutes), on the ground (height 0).
std::optional<ObserverPlace> sequencePlace(const QString& latitudeLine, const QString& longitudeLine,
                                           Hemispheres hemispheres);

// A known eclipse that a sequence of `day` may have recorded: one of that
// day, or of the next day (a window opened the evening before), or of the
// day before (an eclipse late in the UT day, seen after midnight).
std::optional<BesselianElements> eclipseNear(const QDate& day);

struct ContactMark {
    enum class Kind { C1, C2, Max, C3, C4 };

    Kind kind;
    QString label;   // "C1", "C2", "Max", "C3", "C4"
    double seconds;  // on the viewer's time axis: seconds since the midnight opening the sequence's day
};

struct SequenceContacts {
    QDate eclipseDate;
    LocalEclipseKind kind = LocalEclipseKind::None;
    std::vector<ContactMark> marks;  // in time order: three for a partial eclipse, five for a central one

    // The mark of that kind; none for C2 and C3 of a partial eclipse.
    const ContactMark* find(ContactMark::Kind markKind) const;
};

// The contacts of the eclipse near the sequence's day (the day itself first)
// whose greatest eclipse at the place falls between 22:00 the day before and
// 04:30 the day after; the French sentence when there is nothing to mark.
Result<SequenceContacts> contactsForSequence(const QString& dateLine, const QString& latitudeLine,
                                             const QString& longitudeLine, Hemispheres hemispheres);

}  // namespace kavorn
