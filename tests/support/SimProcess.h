#pragma once
// Runs kavorn-sim, the simulated instrument, for a test.
//
//   kavorn::test::SimProcess sim;
//   QVERIFY2(sim.start({"--records", "450", "--fast"}), qPrintable(sim.error()));
//   link.setDevice(sim.devicePath());          // the pseudo-terminal to open
//   ...
//   QVERIFY(sim.waitForLog("$C?\\r\\n"));      // the application sent it
//
// The program is found through the environment variable KAVORN_SIM (set by
// the test registration in CMake). A --log file in a temporary folder is
// added unless the arguments give one; logLines() reads it: one line per
// command received, CR and LF shown as \r and \n, and state lines such as
// "CONFIG <47 characters>", "ERASED", "DUMP <packets>". The simulator is
// stopped (SIGTERM) when the object is destroyed.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace kavorn::test {

class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess() { stop(); }

    static QString executable() { return qEnvironmentVariable("KAVORN_SIM"); }

    // Starts the simulator and waits for the device path it prints.
    bool start(QStringList args = {}, int timeoutMs = 10000)
    {
        stop();
        m_error.clear();
        if (executable().isEmpty()) {
            m_error = QStringLiteral("KAVORN_SIM is not set");
            return false;
        }
        const int at = args.indexOf(QStringLiteral("--log"));
        if (at >= 0 && at + 1 < args.size()) {
            m_logPath = args[at + 1];
        } else {
            m_logPath = m_dir.filePath(QStringLiteral("sim-%1.log").arg(++m_runs));
            args << QStringLiteral("--log") << m_logPath;
        }
        m_process.setProgram(executable());
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs)) {
            m_error = QStringLiteral("kavorn-sim did not start: ") + m_process.errorString();
            return false;
        }
        QDeadlineTimer deadline(timeoutMs);
        QByteArray out;
        while (!out.contains('\n')) {
            if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
                m_error = QStringLiteral("kavorn-sim gave no device path: ")
                          + QString::fromLocal8Bit(m_process.readAllStandardError());
                stop();
                return false;
            }
            m_process.waitForReadyRead(50);
            out += m_process.readAllStandardOutput();
        }
        m_device = QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed();
        return true;
    }

    QString devicePath() const { return m_device; }
    QString logPath() const { return m_logPath; }
    QString error() const { return m_error; }
    // A folder for the test's files, removed with this object.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    QStringList logLines() const
    {
        QFile f(m_logPath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits, running the event loop, until the log holds a line equal to
    // `line` (`count` times).
    bool waitForLog(const QString& line, int timeoutMs = 5000, int count = 1)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (logLines().count(line) >= count)
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }

    // Waits, running the event loop, until the simulator has exited.
    bool waitForExit(int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (m_process.state() != QProcess::NotRunning) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            m_process.waitForFinished(5);
        }
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    QString m_device;
    QString m_logPath;
    QString m_error;
    int m_runs = 0;
};

}  // namespace kavorn::test
