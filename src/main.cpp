#include "HelpAndVersion.h"
#include "gui/FrenchTranslations.h"
#include "gui/MainWindow.h"
#include "gui/SettingsPlace.h"
#include "gui/plot/PlotCommand.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // "kavorn --plot ..." draws charts into files and opens no window; its
    // own help comes with it ("kavorn --plot --help").
    if (kavorn::isPlotInvocation(argc, argv))
        return kavorn::runPlotCommand(argc, argv);
    // Before any window: these two work without a display.
    if (const std::optional<int> answered = kavorn::answerHelpOrVersion(argc, argv))
        return *answered;

    QApplication app(argc, argv);
    kavorn::nameSettingsPlace();
    // The installed menu entry, so that docks show its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.kavorn.photometre"));
    kavorn::installFrenchTranslations(app);
    kavorn::MainWindow form;
    form.show();
    return app.exec();
}
