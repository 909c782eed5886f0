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
        error_.clear();
        if (executable().isEmpty()) {
            error_ = QStringLiteral("KAVORN_SIM is not set");
            return false;
        }
        const int at = args.indexOf(QStringLiteral("--log"));
        if (at >= 0 && at + 1 < args.size()) {
            logPath_ = args[at + 1];
        } else {
            logPath_ = dir_.filePath(QStringLiteral("sim-%1.log").arg(++runs_));
            args << QStringLiteral("--log") << logPath_;
        }
        process_.setProgram(executable());
        process_.setArguments(args);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(timeoutMs)) {
            error_ = QStringLiteral("kavorn-sim did not start: ") + process_.errorString();
            return false;
        }
        QDeadlineTimer deadline(timeoutMs);
        QByteArray out;
        while (!out.contains('\n')) {
            if (deadline.hasExpired() || process_.state() != QProcess::Running) {
                error_ = QStringLiteral("kavorn-sim gave no device path: ")
                         + QString::fromLocal8Bit(process_.readAllStandardError());
                stop();
                return false;
            }
            process_.waitForReadyRead(50);
            out += process_.readAllStandardOutput();
        }
        device_ = QString::fromLocal8Bit(out.left(out.indexOf('\n'))).trimmed();
        return true;
    }

    QString devicePath() const { return device_; }
    QString logPath() const { return logPath_; }
    QString error() const { return error_; }
    // A folder for the test's files, removed with this object.
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    bool isRunning() const { return process_.state() == QProcess::Running; }

    QStringList logLines() const
    {
        QFile f(logPath_);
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
        while (process_.state() != QProcess::NotRunning) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process_.waitForFinished(5);
        }
        return true;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

private:
    QProcess process_;
    QTemporaryDir dir_;
    QString device_;
    QString logPath_;
    QString error_;
    int runs_ = 0;
};

}  // namespace kavorn::test
