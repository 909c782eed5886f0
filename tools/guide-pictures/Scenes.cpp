/*
 * Brings the application's windows into the states to be pictured by driving the real widgets: it
 * clicks buttons, queues answers to prompts and waits for results. The scenes share one Studio and
 * its main window and return the widget to draw; a step that fails reports to studio.fail() and
 * the scene gives nullptr. Some scenes continue from what an earlier one left behind, so their
 * order in the list matters.
 */
#include "Scenes.h"

#include "Studio.h"
#include "core/files/WholeFile.h"
#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/compare/CompareWindow.h"
#include "gui/eclipse/EclipseDialog.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/MemoryPage.h"
#include "gui/pages/WindowingPage.h"
#include "gui/viewer/AnalysisControl.h"
#include "gui/viewer/ViewerWindow.h"
#include "gui/widgets/RedButton.h"
#include "support/RecordedEclipse.h"

#include <QAbstractButton>
#include <QFile>
#include <QSettings>
#include <QTabWidget>

namespace kavorn::pictures {

namespace {

// The live page's chart: this many readings, then the instrument is quiet.
// They come four times faster than the instrument's 100 a second: the chart
// shows 8 s of readings after 2 s of waiting.
constexpr int LiveReadings = 800;
// A little more than the 500 ms between two changes of the comment line.
constexpr int CommentTick = 600;

// Searches all descendants of root; the result is nullptr if none has both this object name and
// type T, so callers must test it.
template <typename T>
T* control(const QObject& root, const char* name)
{
    return root.findChild<T*>(QString::fromLatin1(name));
}

// The scene could not be set: why, and no window to draw.
QWidget* none(Studio& studio, const QString& why)
{
    studio.fail(why);
    return nullptr;
}

// True means that the button was found; QAbstractButton::click() has no effect on a disabled one.
bool click(Studio& studio, const QObject& root, const char* name)
{
    auto* button = control<QAbstractButton>(root, name);
    if (button == nullptr)
        return studio.fail(QStringLiteral("no button %1").arg(QString::fromLatin1(name)));
    button->click();
    return true;
}

void showPage(MainWindow& window, QWidget* page)
{
    window.findChild<QTabWidget*>()->setCurrentWidget(page);
    Studio::settle(100);
}

// The made-up recordings of the eclipse of 8 April 2024: Erie, the
// instrument's clock 23.7 s late, and a second station at Buffalo.
QString recordingFile(Studio& studio, const QString& name, double latitude, double longitude, double clockOffset,
                      unsigned seed)
{
    // The name alone decides about reuse: once the file exists, the other arguments have no
    // effect. An empty result means that writing failed and was already reported, so callers give
    // up without a second message.
    const QString path = studio.filePath(name);
    if (QFile::exists(path))
        return path;
    const test::ErieEclipse erie;
    // The start and end come from Erie's times for either station, 900 s before the second and 900
    // s after the third; the place set below does not move them.
    test::EclipseRecording r =
        test::ErieEclipse::recording(test::ErieEclipse::seconds(*erie.local.second) - 900,
                                     test::ErieEclipse::seconds(*erie.local.third) + 900, clockOffset);
    r.latitude = latitude;
    r.longitude = longitude;
    r.seed = seed;
    if (const Result<> written = writeWholeFile(path, test::convertedFile(test::recordEclipse(r))); !written) {
        studio.fail(written.reason());
        return {};
    }
    return path;
}

QString erieFile(Studio& studio)
{
    return recordingFile(studio, QStringLiteral("erie.csv"), test::ErieEclipse::Latitude, test::ErieEclipse::Longitude,
                         23.7, 1);
}

QString buffaloFile(Studio& studio)
{
    return recordingFile(studio, QStringLiteral("buffalo.csv"), 42.8864, -78.8784, -4.2, 2);
}

QWidget* connection(Studio& studio)
{
    showPage(studio.window(), studio.window().findChild<QTabWidget*>()->widget(0));
    Studio::settle(CommentTick);
    return &studio.window();
}

QWidget* eclipse(Studio& studio)
{
    QSettings settings;
    settings.beginGroup(EclipseDialog::SettingsGroup);
    settings.setValue(QStringLiteral("latitude"), 42.129);
    settings.setValue(QStringLiteral("longitude"), -80.085);
    settings.endGroup();
    WindowingPage& page = studio.window().windowingPage();
    // A fixed date, set before the dialog opens, keeps the picture independent of the day the
    // program runs.
    page.today = [] { return QDate(2024, 1, 1); };  // the next eclipse is that of 8 April 2024
    showPage(studio.window(), &page);
    page.openEclipseDialog();
    Studio::settle(200);
    return page.eclipseDialog();
}

QWidget* windowing(Studio& studio)
{
    WindowingPage& page = studio.window().windowingPage();
    // The eclipse scene leaves its dialog open; it is applied and closed here. Without a dialog
    // the page is shown as it stands.
    if (EclipseDialog* dialog = page.eclipseDialog()) {
        if (!click(studio, *dialog, names::ApplyButton))
            return nullptr;
        dialog->close();
    }
    showPage(studio.window(), &page);
    Studio::settle(CommentTick);  // the comment line says the window changed
    return &studio.window();
}

QWidget* acquisition(Studio& studio)
{
    AcquisitionPage& page = studio.window().acquisitionPage();
    showPage(studio.window(), &page);
    int readings = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&studio.window().session(), &InstrumentSession::readingReceived, [&readings] { ++readings; });
    if (!click(studio, page, names::ContinuousButton))
        return nullptr;
    // The red button is a picture: its click is its signal.
    auto* red = control<RedButton>(page, names::RedButton);
    if (red == nullptr)
        return none(studio, QStringLiteral("no red button"));
    emit red->clicked();
    // The same constant goes into simulatorArguments(), so the count awaited equals the count
    // asked for; if fewer were sent, this wait would run into its limit.
    const bool streamed = Studio::waitUntil([&readings] { return readings >= LiveReadings; }, 30000);
    QObject::disconnect(counting);
    if (!streamed)
        return none(studio, QStringLiteral("%1 readings of %2").arg(readings).arg(LiveReadings));
    Studio::settle(300);  // the chart is repainted a moment after the last reading
    return &studio.window();
}

QWidget* memory(Studio& studio)
{
    AcquisitionPage& live = studio.window().acquisitionPage();
    // This has to come before showPage(): isVisible() is false on a tab that is not current, so
    // after the switch the button would not be pressed and the readings would go on.
    if (auto* red = control<RedButton>(live, names::RedButton); red != nullptr && red->isVisible())
        emit red->clicked();  // the readings stop before the transfer
    Studio::settle(300);
    MemoryPage& page = studio.window().memoryPage();
    showPage(studio.window(), &page);
    const QString file = QStringLiteral("eclipse-2024-04-08.dat");
    studio.prompts().files << file;
    if (!click(studio, page, names::TransferFileButton) || !click(studio, page, names::TransferButton))
        return nullptr;
    if (!Studio::waitUntil([&file] { return QFile::exists(file); }, 60000))
        return none(studio, QStringLiteral("the transfer wrote no file"));
    Studio::settle(200);
    return &studio.window();
}

QWidget* viewer(Studio& studio)
{
    const QString file = erieFile(studio);
    if (file.isEmpty())
        return nullptr;
    // Erie lies north of the equator and west of Greenwich; both values are stored before the
    // viewer loads the file.
    QSettings().setValue(RememberedHemispheres::NorthKey, true);
    QSettings().setValue(RememberedHemispheres::EastKey, false);
    ViewerWindow& viewer = studio.window().viewer();
    viewer.setConvertedFileName(file);
    viewer.resize(1000, 700);
    viewer.showAndLoad();
    if (auto* contacts = control<QAbstractButton>(viewer, names::ContactsBox))
        contacts->setChecked(true);
    Studio::settle(300);
    return &viewer;
}

QWidget* analysis(Studio& studio)
{
    ViewerWindow& viewer = studio.window().viewer();
    // Found by type, as the local name hides the control() template. The recording to analyse is
    // the one the viewer scene loaded.
    auto* control = viewer.findChild<AnalysisControl*>();
    if (control == nullptr)
        return none(studio, QStringLiteral("no analysis in the viewer"));
    bool analysed = false;
    // Connected before the click so that a signal sent during it is not missed, and disconnected
    // whatever the outcome because the lambda refers to a local variable.
    const QMetaObject::Connection watch =
        QObject::connect(control, &AnalysisControl::analysed, [&analysed] { analysed = true; });
    control->button()->click();
    const bool done = Studio::waitUntil([&analysed] { return analysed; }, 120000);
    QObject::disconnect(watch);
    if (!done)
        return none(studio, QStringLiteral("the analysis did not end"));
    Studio::settle(300);
    return &viewer;
}

QWidget* comparison(Studio& studio)
{
    const QString other = buffaloFile(studio);
    ViewerWindow& viewer = studio.window().viewer();
    if (other.isEmpty() || !click(studio, viewer, names::CompareButton))
        return nullptr;
    auto* compare = viewer.findChild<CompareWindow*>();
    if (compare == nullptr)
        return none(studio, QStringLiteral("no comparison window"));
    compare->resize(1100, 720);
    if (!click(studio, *compare, names::CompareAddShownButton))
        return nullptr;
    // The button above adds the first recording and this call the second station; the wait below
    // needs both, as it tests for exactly two entries.
    compare->addEntry(CompareEntry{other, 1, 0});
    compare->refresh();
    if (!Studio::waitUntil([compare] { return !compare->loading() && compare->entries().size() == 2; }, 60000))
        return none(studio, QStringLiteral("the comparison did not read its files"));
    Studio::settle(600);
    return compare;
}

}  // namespace

// Built on the first call; later calls return the same list. Keep eclipse before windowing,
// acquisition before memory, and viewer before analysis and comparison: the later ones rely on the
// open dialog, the running readings or the loaded recording.
const std::vector<Scene>& scenes()
{
    static const std::vector<Scene> list = {
        {"connexion", connection}, {"eclipse", eclipse},    {"fenetrage", windowing}, {"acquisition", acquisition},
        {"memoire", memory},       {"visualiseur", viewer}, {"analyse", analysis},    {"comparaison", comparison},
    };
    return list;
}

// The day is that of the eclipse in the other scenes, written day first.
QStringList simulatorArguments()
{
    return {QStringLiteral("--number"),   QStringLiteral("7"),        QStringLiteral("--day"),
            QStringLiteral("08/04/2024"), QStringLiteral("--start"),  QStringLiteral("18:00:00"),
            QStringLiteral("--duration"), QStringLiteral("02:30:00"), QStringLiteral("--records"),
            QStringLiteral("60000"),      QStringLiteral("--fast"),   QStringLiteral("--readings"),
            QString::number(LiveReadings)};
}

}  // namespace kavorn::pictures
