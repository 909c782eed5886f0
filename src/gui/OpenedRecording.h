#pragma once
// "kavorn FICHIER.csv", or the desktop's "Ouvrir avec…" on a recording: the
// program starts with the viewer on that file.

#include <QString>
#include <QStringList>

namespace kavorn {

class MainWindow;

// The files named on the window program's command line (its arguments,
// program name first, options left out).
QStringList recordingArguments(const QStringList& arguments);

// Shows the viewer on `path`; a file that cannot be read is told to the user.
// False then.
bool openRecording(MainWindow& window, const QString& path);

}  // namespace kavorn
