/*
 * Picks the handler for a packet from the session mode alone: the mode is turned into a route, and
 * the route selects the callback. The packet is tested for emptiness but otherwise passed on
 * unread.
 */
#include "core/session/ReplyDispatch.h"

namespace kavorn {

ReplyRoute routeFor(SessionMode mode)
{
    switch (mode) {
        case SessionMode::Connecting:
            return ReplyRoute::Greeting;
        case SessionMode::Configuration:
            return ReplyRoute::Configuration;
        case SessionMode::CommandedAcquisition:
        case SessionMode::ContinuousAcquisition:
            return ReplyRoute::Acquisition;
        case SessionMode::MemoryTransfer:
            return ReplyRoute::Dump;
        case SessionMode::Idle:
            // Idle leaves the switch and shares the final return, so a mode value without a case
            // is dropped too.
            break;
    }
    return ReplyRoute::Dropped;
}

ReplyRoute dispatchReply(SessionMode mode, const QByteArray& packet, const ReplyHandlers& handlers)
{
    if (packet.isEmpty())
        return ReplyRoute::Dropped;
    const ReplyRoute route = routeFor(mode);
    auto call = [&packet](const std::function<void(const QByteArray&)>& handler) {
        // Calling an empty std::function throws, so a handler left unset is skipped; the route is
        // still returned as if it had run.
        if (handler)
            handler(packet);
    };
    switch (route) {
        case ReplyRoute::Greeting:
            call(handlers.greeting);
            break;
        case ReplyRoute::Configuration:
            if (handlers.beforeConfiguration)
                handlers.beforeConfiguration();
            call(handlers.configuration);
            break;
        case ReplyRoute::Acquisition:
            call(handlers.acquisition);
            break;
        case ReplyRoute::Dump:
            call(handlers.dump);
            break;
        case ReplyRoute::Dropped:
            break;
    }
    return route;
}

}  // namespace kavorn
