#include "gui/OpenedRecording.h"

#include "gui/MainWindow.h"
#include "gui/viewer/ViewerWindow.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace kavorn {

QStringList recordingArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
                       QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")})});
    parser.parse(arguments);
    return parser.positionalArguments();
}

bool openRecording(MainWindow& window, const QString& path)
{
    ViewerWindow& viewer = window.viewer();
    // An absolute name: the viewer's title, its reload and its export
    // folders do not depend on the folder the program was started in.
    viewer.setConvertedFileName(QFileInfo(path).absoluteFilePath());
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
    return viewer.loadConvertedFile();
}

}  // namespace kavorn
