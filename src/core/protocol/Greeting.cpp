#include "core/protocol/Greeting.h"

#include <algorithm>

namespace kavorn {

bool IsGreeting(const QByteArray& body)
{
    if (body.isEmpty() || body.at(0) != '#' || body.size() > GreetingMaxLength)
        return false;
    return std::all_of(body.cbegin(), body.cend(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace kavorn
