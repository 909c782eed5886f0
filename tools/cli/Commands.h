#pragma once
// kavorn-cli's commands. Each takes the arguments after its name and the
// port given before it (--port; empty to search), parses its own options and
// returns the program's exit code (ExitCodes.h).

#include <QString>
#include <QStringList>

namespace kavorn::cli {

int RunPorts(const QStringList& arguments, const QString& port);
int RunStatus(const QStringList& arguments, const QString& port);
int RunSetWindow(const QStringList& arguments, const QString& port);
int RunDownload(const QStringList& arguments, const QString& port);
int RunErase(const QStringList& arguments, const QString& port);
int RunStream(const QStringList& arguments, const QString& port);
int RunConvert(const QStringList& arguments, const QString& port);
int RunEclipse(const QStringList& arguments, const QString& port);

}  // namespace kavorn::cli
