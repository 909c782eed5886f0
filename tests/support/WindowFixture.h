#pragma once
// The real main window on in-memory serial lines, with fake prompts: what a
// window test starts from.
//
//   kavorn::test::WindowFixture f;                  // instrument on "COM7"
//   QVERIFY(f.connect());                           // greeting, configuration shown
//   f.c<QPushButton>(names::TransferButton)->click();
//   f.line->takeWritten();                          // what the window sent
//   f.line->inject(...);                            // what the instrument answers

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "support/FakePrompts.h"
#include "support/PortMemory.h"

#include <QObject>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace kavorn::test {

// Finds a control of `root` by its object name; a missing control stops the test program.
template <typename T>
T* control(const QObject& root, const char* name)
{
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("No control %s of the expected kind", name);
    return found;
}

// For tests that are not about the window's waiting intervals (the main
// window's test checks those): the status re-read after an erase and the
// start of a conversion come after `ms`, and the end-of-transfer timer,
// whose first tick writes the file and whose second puts the status back to
// idle, ticks only through endOfTransferTick, so that each step can be seen.
inline void shortenWaits(const QObject& window, int ms = 20)
{
    control<QTimer>(window, names::EndOfTransferTimer)->setInterval(24 * 3600 * 1000);
    for (const char* name : {names::EraseTimer, names::ConversionTimer})
        control<QTimer>(window, name)->setInterval(ms);
}

// One tick of the end-of-transfer timer, now.
inline bool endOfTransferTick(const QObject& window)
{
    return QMetaObject::invokeMethod(control<QTimer>(window, names::EndOfTransferTimer), "timeout",
                                     Qt::DirectConnection);
}

// Clicks the connection button and probes the first port at once rather
// than one probing interval later.
inline void clickConnect(MainWindow& window)
{
    control<QPushButton>(window, names::ConnectButton)->click();
    window.session().probeNext();
}

// A configuration reply body as the instrument sends it between "#" and "%".
inline QByteArray reply(const char* number, const char* count, const char* day, const char* start, const char* duration)
{
    return QByteArray(number) + "MEM=" + count + "FD=" + day + "@" + start + "DR=" + duration;
}

inline QByteArray exampleReply()
{
    return reply("007", "0000000", "14/03/2015", "21:30:00", "02:00:00");
}

struct WindowFixture {
    std::shared_ptr<MemoryPortFactory> ports = std::make_shared<MemoryPortFactory>();
    std::shared_ptr<MemoryLine> line = ports->line(QStringLiteral("COM7"));
    FakePrompts prompts;
    std::unique_ptr<MainWindow> window;

    WindowFixture()
    {
        // Each test starts as on a new machine: no port remembered from another.
        QSettings().remove(QStringLiteral("connexion"));
        window = std::make_unique<MainWindow>(ports, &prompts);
        session().portNames = [] { return QStringLiteral("COM7"); };
    }

    InstrumentSession& session() { return window->session(); }

    template <typename T>
    T* c(const char* name) const
    {
        return control<T>(*window, name);
    }

    // Clicks the connection button with an instrument on COM7 that greets and
    // answers the configuration request with `reply`; waits for the reply to
    // be shown. What the window sent is taken from the line.
    bool connect(const QByteArray& reply = exampleReply())
    {
        line->setResponder([reply](const QByteArray& written) -> QByteArray {
            if (written == "$#\r\n")
                return "##KAVORN%";
            if (written == "$C?\r\n")
                return "#" + reply + "%";
            return {};
        });
        QSignalSpy shown(&session(), &InstrumentSession::configurationReceived);
        session().startSearch();
        session().probeNext();  // the first port at once, not one probing interval later
        const bool ok = shown.wait(5000) || !shown.isEmpty();
        line->setResponder(nullptr);
        line->takeWritten();
        return ok;
    }

    // Sends `body` framed as a text reply ("#" body "%") from the instrument.
    void injectReply(const QByteArray& body) { line->inject("#" + body + "%"); }
};

}  // namespace kavorn::test
