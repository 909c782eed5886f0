#pragma once
// "kavorn --plot ..." started as a script would start it on a machine
// without a display nor a session's runtime folder (a cron job).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kavorn::test {

struct PlotRun {
    int exitCode = -1;  // -1: did not end by itself in time
    QString out;
    QString err;
};

// `settings`, when given, is a folder of its own for the program's settings.
inline PlotRun runPlot(const QStringList& args, const QString& settings = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "KAVORN_DEBUG"})
        env.remove(QString::fromLatin1(name));
    if (!settings.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings);
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("KAVORN_APP"), QStringList{QStringLiteral("--plot")} + args);
    PlotRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace kavorn::test
