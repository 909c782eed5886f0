/*
 * Drives the real window through its own controls, looked up by object name, with the event loop
 * running during each wait so that the window and its session can react. connectShown has to
 * return nullptr before startLoggedStream is called, since the stream needs a connected
 * instrument. waitFor bounds the wait for the connection.
 */
#include "live_window_posix.h"

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/widgets/RedButton.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kavorn::bench {

using test::control;

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds gives true even with
    // `ms` at 0.
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

const char* connectShown(MainWindow& form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return "the window was not shown";
    control<QPushButton>(form, names::ConnectButton)->click();
    const bool connected = waitFor(
        [&] {
            return form.session().mode() == SessionMode::Idle
                   && control<QLabel>(form, names::CommentLabel)->text().startsWith(QLatin1String("Photom"));
        },
        10000);
    return connected ? nullptr : "no connection";
}

bool startLoggedStream(MainWindow& form)
{
    control<QRadioButton>(form, names::ContinuousButton)->click();
    QTest::mouseClick(control<RedButton>(form, names::RedButton), Qt::LeftButton);
    control<QRadioButton>(form, names::CommandedButton)->click();
    // click() does nothing on a disabled box, so the commanded kind has to be chosen first.
    control<QCheckBox>(form, names::OneFileBox)->click();
    return form.session().isLiveLogOpen();
}

}  // namespace kavorn::bench
