#pragma once
// One of the project's programs run to its end by a test: its exit code and
// what it printed.

#include <QProcess>
#include <QString>

namespace kavorn::test {

struct ProgramRun {
    int exitCode = -1;  // -1: did not end by itself in time, or crashed
    QString out;
    QString err;
};

// Waits for the started `process`; one that has not ended by itself after
// `timeoutMs` is killed, and `err` says so.
inline ProgramRun finishProgram(QProcess& process, int timeoutMs = 120000)
{
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("%1 did not finish normally: %2").arg(process.program(), process.errorString());
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace kavorn::test
