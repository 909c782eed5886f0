/*
 * Runs the simulator as a child process, takes the first line it prints as the device to connect
 * to, and clicks the main window's own connect button. Waiting is polling: waitUntil() alternates
 * the caller's condition with short turns of the event loop, so the window keeps working
 * meanwhile. start() must come before any use of window(), which dereferences a pointer that
 * start() fills.
 */
#include "Studio.h"

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QThread>

namespace kavorn::pictures {

Studio::Studio(QString simulator, QStringList arguments)
    : m_simulator(std::move(simulator)), m_arguments(std::move(arguments))
{
}

Studio::~Studio()
{
    // The window goes while the simulator still runs; left to the members' own destruction, it
    // would outlive the process stopped below.
    m_window.reset();
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(3000))
            m_sim.kill();
        m_sim.waitForFinished(3000);
    }
}

bool Studio::fail(const QString& why)
{
    // The first reason is kept; a later failure does not overwrite it.
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

bool Studio::waitUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        // The condition is tested before the deadline, so it is asked at least once, even with ms
        // at 0.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void Studio::settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

bool Studio::start()
{
    // The window's files (the transfer, the configuration report written at
    // the disconnection) go to the studio's folder, by names as short as the
    // user's would be.
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        return fail(QStringLiteral("no temporary folder"));
    m_sim.setProgram(m_simulator);
    m_sim.setArguments(m_arguments);
    m_sim.start();
    if (!m_sim.waitForStarted(10000))
        return fail(QStringLiteral("kavorn-sim did not start: ") + m_sim.errorString());
    QByteArray out;
    if (!waitUntil(
            [&] {
                // The line may come in pieces, so they are joined until a newline shows. A
                // simulator that exits also ends the wait, hence the second test for a newline
                // after it.
                m_sim.waitForReadyRead(20);
                out += m_sim.readAllStandardOutput();
                return out.contains('\n') || m_sim.state() != QProcess::Running;
            },
            10000)
        || !out.contains('\n'))
        return fail(QStringLiteral("kavorn-sim gave no device: ")
                    + QString::fromLocal8Bit(m_sim.readAllStandardError()));
    const QString device = QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed();

    m_window = std::make_unique<MainWindow>(nullptr, &m_prompts);
    InstrumentSession& session = m_window->session();
    session.portNames = [device] { return device; };
    bool connected = false;
    // Connected before the click, so that a signal sent during it is not missed. The lambda writes
    // to a local variable, so each return below must first drop the connection.
    const QMetaObject::Connection watch =
        QObject::connect(&session, &InstrumentSession::configurationReceived, [&connected] { connected = true; });
    m_window->show();
    auto* connect = m_window->findChild<QPushButton*>(QString::fromLatin1(names::ConnectButton));
    if (connect == nullptr) {
        QObject::disconnect(watch);
        return fail(
            QStringLiteral("the main window has no %1 to connect with").arg(QString::fromLatin1(names::ConnectButton)));
    }
    connect->click();
    const bool found = waitUntil([&connected] { return connected; }, 15000);
    QObject::disconnect(watch);
    return found || fail(QStringLiteral("the main window found no instrument on ") + device);
}

}  // namespace kavorn::pictures
