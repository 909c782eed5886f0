#pragma once
// The hemispheres of the recordings' positions, which their "Latitude" and
// "Longitude" lines do not say: asked once, then remembered in the settings
// for the viewer, the comparison and "kavorn --plot" alike.

#include "core/eclipse/SequenceContacts.h"

#include <QString>

#include <optional>

namespace kavorn {

class Prompts;

class RememberedHemispheres {
public:
    static const QString NorthKey;
    static const QString EastKey;

    // Those remembered, if they were ever given.
    static std::optional<Hemispheres> read();
    static void write(Hemispheres hemispheres);
    // Those remembered, or else the user's answer, then remembered; nothing
    // when the user gives none.
    static std::optional<Hemispheres> readOrAsk(Prompts& prompts);
};

}  // namespace kavorn
