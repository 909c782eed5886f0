#include "gui/FrenchTranslations.h"
#include "gui/MainWindow.h"
#include "gui/plot/PlotCommand.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // "kavorn --plot ..." draws charts into files and opens no window.
    if (kavorn::isPlotInvocation(argc, argv))
        return kavorn::runPlotCommand(argc, argv);

    QApplication app(argc, argv);
    // Where the settings are kept (last folders, last port, viewer's place).
    QCoreApplication::setOrganizationName(QStringLiteral("KAVORN"));
    QCoreApplication::setApplicationName(QStringLiteral("kavorn"));
    kavorn::installFrenchTranslations(app);
    kavorn::MainWindow form;
    form.show();
    return app.exec();
}
