#pragma once
// "kavorn --plot ..." started as a script would start it on a machine
// without a display nor a session's runtime folder (a cron job).

#include "support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kavorn::test {

// `settings`, when given, is a folder of its own for the program's settings.
inline ProgramRun runPlot(const QStringList& args, const QString& settings = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "KAVORN_DEBUG"})
        env.remove(QString::fromLatin1(name));
    if (!settings.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings);
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("KAVORN_APP"), QStringList{QStringLiteral("--plot")} + args);
    return finishProgram(process);
}

}  // namespace kavorn::test
