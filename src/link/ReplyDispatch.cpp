/*
 * Chooses from the session mode alone which handler receives a packet, calls it, and returns the
 * route taken. An empty packet is dropped before the mode is looked at.
 */
#include "link/ReplyDispatch.h"

namespace kavorn {

ReplyRoute RouteFor(TSessionMode mode)
{
    switch (mode) {
    case ModeConnecting:
        return ReplyRoute::Greeting;
    case ModeConfiguration:
        return ReplyRoute::Configuration;
    case ModeCommandedAcquisition:
    case ModeContinuousAcquisition:
        return ReplyRoute::Acquisition;
    case ModeMemoryTransfer:
        return ReplyRoute::Dump;
    case ModeIdle:
        break;
    }
    // Reached by ModeIdle and by any value outside the cases above.
    return ReplyRoute::Dropped;
}

ReplyRoute DispatchReply(TSessionMode mode, const QByteArray& packet, const ReplyHandlers& handlers)
{
    if (packet.isEmpty())
        return ReplyRoute::Dropped;
    const ReplyRoute route = RouteFor(mode);
    auto call = [&packet](const std::function<void(const QByteArray&)>& handler) {
        if (handler)
            handler(packet);
    };
    switch (route) {
    case ReplyRoute::Greeting:
        call(handlers.greeting);
        break;
    case ReplyRoute::Configuration:
        // Runs before the packet is handed over, even when no configuration handler is set.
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
    // The route is returned even when its handler is unset, so Dropped means an empty packet or a
    // mode that takes none.
    return route;
}

}  // namespace kavorn
