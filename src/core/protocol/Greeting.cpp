#include "core/protocol/Greeting.h"

namespace kavorn {

bool IsGreeting(const QByteArray& body)
{
    return !body.isEmpty() && body.at(0) == '#';
}

}  // namespace kavorn
