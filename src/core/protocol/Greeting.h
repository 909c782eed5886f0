#pragma once
// The instrument's answer to "$#\r\n": on the wire "#", a body, "%"; the
// body begins with "#" (the instrument sends "#KAVORN"; others may say more,
// in any bytes). Nothing else is asked of it: a port that is some other
// device and happens to answer so is told apart by its configuration reply,
// which cannot be read.

#include <QByteArray>

namespace kavorn {

// True when `body` (the packet between "#" and "%") can be the greeting.
bool isGreeting(const QByteArray& body);

}  // namespace kavorn
