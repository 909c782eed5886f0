#pragma once
// The instrument's answer to "$#\r\n": on the wire "#", a body, "%"; the
// body begins with "#" (the instrument sends "#KAVORN"). A short run of
// printable ASCII characters, so that a port streaming other data (a GPS
// receiver, a modem, line noise) is not taken for the instrument because a
// "#" happens to follow a "#".

#include <QByteArray>

namespace kavorn {

// Longest greeting body accepted.
inline constexpr int GreetingMaxLength = 32;

// True when `body` (the packet between "#" and "%") can be the greeting.
bool IsGreeting(const QByteArray& body);

}  // namespace kavorn
