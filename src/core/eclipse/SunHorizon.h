#pragma once
// The horizon at an eclipse. Sunset and sunrise are taken as the almanacs
// take them: the Sun's centre 0.833° below the geometric horizon (34' of
// standard refraction and 16' of semi-diameter: the upper limb touches the
// apparent horizon). A contact whose Sun is lower than that happens after
// sunset (or before sunrise) and cannot be measured.

#include "core/eclipse/LocalCircumstances.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavorn {

inline constexpr double HorizonAltitudeDegrees = -0.833;

// The Sun's centre at this geometric altitude is below the horizon.
bool sunIsDown(double altitudeDegrees);

struct HorizonAtEclipse {
    // The Sun sets (or rises) between the first and the last contact.
    std::optional<QDateTime> sunset;
    std::optional<QDateTime> sunrise;
    // The contacts with the Sun down, in order, by key ("c1", "c2", "max",
    // "c3", "c4") and by French name ("le 4e contact").
    QStringList keysDown;
    QStringList namesDown;
};

HorizonAtEclipse horizonAtEclipse(const BesselianElements& elements, const ObserverPlace& place,
                                  const LocalCircumstances& local);

// What the horizon does to the eclipse, in French ("Le Soleil se couche à
// 18:05:12.3 TU : le 4e contact a lieu Soleil couché."); empty when every
// contact has the Sun up.
QString horizonText(const HorizonAtEclipse& horizon, const QDate& eclipseDay);

}  // namespace kavorn
