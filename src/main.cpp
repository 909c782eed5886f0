#include "HelpAndVersion.h"
#include "gui/FrenchTranslations.h"
#include "gui/MainWindow.h"
#include "gui/OpenedRecording.h"
#include "gui/SettingsPlace.h"
#include "gui/guide/GuideHelp.h"
#include "gui/guide/GuideSections.h"
#include "gui/guide/GuideWindow.h"
#include "gui/pages/AboutPage.h"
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
    // The user's guide: F1 in any window, or the button of "A propos...".
    kavorn::GuideHelp guide(kavorn::findGuide(QCoreApplication::applicationDirPath()), &form);
    guide.listenForF1();
    QObject::connect(&form.aboutPage(), &kavorn::AboutPage::guideRequested, &guide,
                     [&guide] { guide.open(QString::fromLatin1(kavorn::guide::Top)); });
    form.show();
    // "kavorn FICHIER.csv": the viewer on the recording, over the main window.
    if (const QStringList files = kavorn::recordingArguments(QCoreApplication::arguments()); !files.isEmpty())
        kavorn::openRecording(form, files.first());
    return app.exec();
}
