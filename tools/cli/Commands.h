#pragma once
// kavorn-cli's commands. Each takes the arguments after its name and the
// port given before it (--port; empty to search), parses its own options and
// returns the program's exit code (ExitCodes.h).

#include <QString>
#include <QStringList>

namespace kavorn::cli {

int runPorts(const QStringList& arguments, const QString& port);
int runStatus(const QStringList& arguments, const QString& port);
int runSetWindow(const QStringList& arguments, const QString& port);
int runDownload(const QStringList& arguments, const QString& port);
int runErase(const QStringList& arguments, const QString& port);
int runStream(const QStringList& arguments, const QString& port);
int runConvert(const QStringList& arguments, const QString& port);
int runEclipse(const QStringList& arguments, const QString& port);
int runAnalyse(const QStringList& arguments, const QString& port);

}  // namespace kavorn::cli
