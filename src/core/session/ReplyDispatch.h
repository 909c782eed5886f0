#pragma once
// Where an instrument packet goes. The application never looks inside a
// packet to decide: the session mode set by the last command says what the
// next packet is.

#include "core/protocol/SessionTypes.h"

#include <QByteArray>

#include <functional>

namespace kavorn {

enum class ReplyRoute { Dropped, Greeting, Configuration, Acquisition, Dump };

ReplyRoute routeFor(SessionMode mode);

struct ReplyHandlers {
    std::function<void(const QByteArray&)> greeting;
    // Runs before a configuration reply is decoded (shows the speed buttons).
    std::function<void()> beforeConfiguration;
    std::function<void(const QByteArray&)> configuration;
    std::function<void(const QByteArray&)> acquisition;
    std::function<void(const QByteArray&)> dump;
};

// Routes one packet by mode; empty packets are dropped in every mode.
// Returns the route taken.
ReplyRoute dispatchReply(SessionMode mode, const QByteArray& packet, const ReplyHandlers& handlers);

}  // namespace kavorn
