/*
 * Recognises a greeting by its first byte alone; empty bodies fail.
 */
#include "core/protocol/Greeting.h"

namespace kavorn {

bool isGreeting(const QByteArray& body)
{
    return !body.isEmpty() && body.at(0) == '#';
}

}  // namespace kavorn
