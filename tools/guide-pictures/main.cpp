// kavorn-guide-pictures: draws the pictures of the user's guide with the
// program's own windows, offscreen, against the simulated instrument, with
// the same data, style, font and sizes every time, so that the guide shows
// the program as it is built. The build runs it (tools/guide/CMakeLists.txt).
//
//   kavorn-guide-pictures --sim KAVORN-SIM [--captions FILE] OUT-DIR NAME...
//
// writes OUT-DIR/NAME.png for each NAME, the scenes of Scenes.cpp, and in
// FILE every caption the windows showed on the way, one a line (the guide's
// check reads them). POSIX only, as the simulator.

#include "Scenes.h"
#include "Studio.h"
#include "WindowCaptions.h"
#include "core/files/WholeFile.h"
#include "core/protocol/FrenchDate.h"
#include "gui/Clock.h"
#include "gui/FrenchTranslations.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/SettingsPlace.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace kavorn;

namespace {

int fail(const QString& reason)
{
    std::fprintf(stderr, "kavorn-guide-pictures: %s\n", qPrintable(reason));
    return 1;
}

// The clock of the connection panel shows a fixed instant, the afternoon of
// the eclipse, rather than the time the build ran.
Result<> stopClock(MainWindow& window)
{
    auto* timer = window.findChild<QTimer*>(QString::fromLatin1(names::ClockTimer));
    auto* time = window.findChild<QLabel*>(QString::fromLatin1(names::ClockLabel));
    auto* date = window.findChild<QLabel*>(QString::fromLatin1(names::ClockDateLabel));
    if (timer == nullptr || time == nullptr || date == nullptr)
        return failure(QStringLiteral("the main window's clock could not be stopped: no %1")
                           .arg(QString::fromLatin1(timer == nullptr  ? names::ClockTimer
                                                    : time == nullptr ? names::ClockLabel
                                                                      : names::ClockDateLabel)));
    timer->stop();
    const QLocale french(QLocale::French, QLocale::France);
    time->setText(longTimeText(QTime(14, 12, 30), french));
    date->setText(frenchDateText(QDate(2024, 4, 8)));
    return {};
}

Result<> savePicture(QWidget& widget, const QString& path)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!widget.grab().save(&buffer, "PNG"))
        return failure(QStringLiteral("Impossible de dessiner l'image %1.").arg(path));
    return writeWholeFile(path, png);
}

// Every caption of the windows on screen.
void collectShownCaptions(QSet<QString>& captions)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            collectCaptions(*window, captions);
    }
}

Result<> writeCaptions(const QString& path, const QSet<QString>& captions)
{
    QStringList lines(captions.begin(), captions.end());
    lines.sort();
    return writeWholeFile(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// What the command line asks for.
struct Request {
    QString simulator;
    QString captionsFile;
    QDir out;
    QStringList wanted;
};

Result<Request> readArguments(QStringList args)
{
    Request request;
    if (args.size() >= 4 && args[2] == QLatin1String("--captions")) {
        request.captionsFile = args[3];
        args.remove(2, 2);
    }
    if (args.size() < 3 || args[0] != QLatin1String("--sim"))
        return failure(
            QStringLiteral("usage: kavorn-guide-pictures --sim KAVORN-SIM [--captions FILE] OUT-DIR NAME..."));
    request.simulator = args[1];
    request.out = QDir(args[2]);
    request.wanted = args.mid(3);
    for (const QString& name : request.wanted) {
        const auto& all = pictures::scenes();
        if (std::none_of(all.begin(), all.end(), [&name](const pictures::Scene& s) { return name == s.name; }))
            return failure(QStringLiteral("no scene draws %1").arg(name));
    }
    return request;
}

// The same look on every machine: Fusion, its own palette, one font, and a
// text cursor that does not blink (it would be in one picture and not in
// the next).
void fixLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    QApplication::setCursorFlashTime(0);
}

// Every scene runs, each from where the one before left the program; only
// the pictures asked for are written.
int drawScenes(pictures::Studio& studio, const Request& request)
{
    QSet<QString> captions;
    collectShownCaptions(captions);
    for (const pictures::Scene& scene : pictures::scenes()) {
        QWidget* shown = scene.stage(studio);
        if (shown == nullptr)
            return fail(QStringLiteral("%1: %2").arg(QString::fromLatin1(scene.name), studio.error()));
        if (!studio.prompts().messages.isEmpty())
            return fail(QStringLiteral("%1: the program said: %2")
                            .arg(QString::fromLatin1(scene.name), studio.prompts().messages.join(QLatin1Char('\n'))));
        collectShownCaptions(captions);
        if (!request.wanted.contains(QString::fromLatin1(scene.name)))
            continue;
        const QString path = request.out.filePath(QString::fromLatin1(scene.name) + ".png");
        if (const Result<> saved = savePicture(*shown, path); !saved)
            return fail(saved.reason());
    }
    if (!request.captionsFile.isEmpty()) {
        if (const Result<> written = writeCaptions(request.captionsFile, captions); !written)
            return fail(written.reason());
    }
    return 0;
}

// Windows are fitted to their screen: the offscreen screen is made as large
// as a desk's, so that each picture shows its window at full size. Set
// before the application starts.
Result<> useDeskSizedScreen(const QTemporaryDir& dir)
{
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                      R"( "logicalDpi": 96}]})")
               < 0)
        return failure(QStringLiteral("cannot write %1").arg(screens));
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    // A settings folder of its own: nothing remembered by the user's program
    // (window places, the last place of an eclipse) changes a picture.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (const Result<> screen = useDeskSizedScreen(settings); !screen)
            return fail(screen.reason());
    }
    QApplication app(argc, argv);
    nameSettingsPlace();
    installFrenchTranslations(app);
    fixLook();

    const Result<Request> request = readArguments(app.arguments().mid(1));
    if (!request)
        return fail(request.reason());
    if (!request->out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make %1").arg(request->out.path()));

    pictures::Studio studio(request->simulator, pictures::simulatorArguments());
    if (!studio.start())
        return fail(studio.error());
    if (const Result<> stopped = stopClock(studio.window()); !stopped)
        return fail(stopped.reason());
    return drawScenes(studio, *request);
}
