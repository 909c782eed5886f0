/*
 * Checks how port names are listed, gathered from the environment and ordered for the search, then
 * how a reply packet is routed by session mode. The port tests compare whole lists, so order
 * counts as well as content. The routing test gives each handler a lambda that appends to one list
 * of calls, which shows which handlers ran and in what order.
 */
#include "core/link/PortList.h"
#include "core/session/ReplyDispatch.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kavorn;

TEST(ListSerialPorts, SplitsOnCommas)
{
    struct Case {
        const char* text;
        QStringList expected;
    };
    // A comma separates even at either end, so "COM1," gives two entries and not one.
    const Case cases[] = {
        {"", {}},
        {"COM1", {"COM1"}},
        {"COM1,COM3", {"COM1", "COM3"}},
        {"COM1,", {"COM1", ""}},
        {",COM2", {"", "COM2"}},
        {"/dev/ttyUSB0,/tmp/kavorn-sim", {"/dev/ttyUSB0", "/tmp/kavorn-sim"}},
        {"COM1000", {"COM1000"}},  // never cut to six characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(listSerialPorts(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(PortsInProbeOrder, TheRememberedPortComesFirstAndTheOthersKeepTheirOrder)
{
    const QStringList ports{"COM1", "COM3", "/dev/ttyUSB0"};
    EXPECT_EQ(portsInProbeOrder(ports, "/dev/ttyUSB0"), (QStringList{"/dev/ttyUSB0", "COM1", "COM3"}));
    // The remembered port is moved, not copied: COM3 leaves second place and COM1 drops behind it,
    // still ahead of the third port.
    EXPECT_EQ(portsInProbeOrder(ports, "COM3"), (QStringList{"COM3", "COM1", "/dev/ttyUSB0"}));
    EXPECT_EQ(portsInProbeOrder(ports, "COM1"), ports);
    EXPECT_EQ(portsInProbeOrder(ports, "COM9"), ports);  // gone since: nothing moves
    EXPECT_EQ(portsInProbeOrder(ports, ""), ports);
}

TEST(ExtraPorts, ComeFromTheEnvironmentAfterTheSystemPorts)
{
    // Keeps the machine's own ports out, so that the exact comparisons below do not depend on the
    // computer.
    qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
    // Paths are split on colons. The gap between two colons is dropped, and so is "/tmp/b,c",
    // whose comma would make two names of it once the list is joined with commas.
    qputenv("KAVORN_EXTRA_PORTS", "/tmp/a::/tmp/b,c:/tmp/d");
    EXPECT_EQ(extraPortPaths(), (QStringList{"/tmp/a", "/tmp/d"}));
    EXPECT_EQ(serialPortNames(), QStringLiteral("/tmp/a,/tmp/d"));
    qunsetenv("KAVORN_EXTRA_PORTS");
    EXPECT_EQ(serialPortNames(), QString());
}

TEST(ReplyDispatch, RoutesByModeAlone)
{
    struct Case {
        qint32 mode;
        ReplyRoute route;
    };
    const Case cases[] = {
        {qint32(SessionMode::Idle), ReplyRoute::Dropped},
        {qint32(SessionMode::Connecting), ReplyRoute::Greeting},
        {qint32(SessionMode::Configuration), ReplyRoute::Configuration},
        {qint32(SessionMode::CommandedAcquisition), ReplyRoute::Acquisition},
        {qint32(SessionMode::ContinuousAcquisition), ReplyRoute::Acquisition},
        {qint32(SessionMode::MemoryTransfer), ReplyRoute::Dump},
        {3, ReplyRoute::Dropped},
        {-1, ReplyRoute::Dropped},
    };
    for (const Case& c : cases) {
        // Fresh for each case, because the handlers capture it by reference and only append.
        QStringList calls;
        ReplyHandlers handlers;
        handlers.greeting = [&](const QByteArray& p) { calls << "greeting:" + QString::fromLatin1(p); };
        handlers.beforeConfiguration = [&] { calls << "buttons"; };
        handlers.configuration = [&](const QByteArray& p) { calls << "configuration:" + QString::fromLatin1(p); };
        handlers.acquisition = [&](const QByteArray& p) { calls << "acquisition:" + QString::fromLatin1(p); };
        handlers.dump = [&](const QByteArray& p) { calls << "dump:" + QString::fromLatin1(p); };

        const auto mode = static_cast<SessionMode>(c.mode);
        // An empty packet is dropped whatever the mode.
        EXPECT_EQ(dispatchReply(mode, QByteArray(), handlers), ReplyRoute::Dropped);
        // Also guards the comparison further down: the list is not cleared between the two
        // dispatches, so whatever is found there must come from the second.
        EXPECT_TRUE(calls.isEmpty()) << c.mode;

        // The content does not matter: "#x" in acquisition mode is a reading.
        EXPECT_EQ(dispatchReply(mode, "#x", handlers), c.route) << c.mode;
        QStringList expected;
        switch (c.route) {
            case ReplyRoute::Dropped:
                break;
            case ReplyRoute::Greeting:
                expected << "greeting:#x";
                break;
            case ReplyRoute::Configuration:
                // The handler without a packet must run before the one that receives it.
                expected << "buttons"
                         << "configuration:#x";
                break;
            case ReplyRoute::Acquisition:
                expected << "acquisition:#x";
                break;
            case ReplyRoute::Dump:
                expected << "dump:#x";
                break;
        }
        EXPECT_EQ(calls, expected) << c.mode;
    }
}
