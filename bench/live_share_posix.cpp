/*
 * Measures how much processor time the application's window takes while readings stream in, with
 * charts of different lengths. The parent side, printShares, starts the given program once per
 * run, so each figure comes from a fresh process with its own simulator and window. The child
 * side, measureShareScene, prepares the scene, lets it warm up, measures, then prints one tagged
 * row on its standard output. The parent finds that row by its tag, prints it and, after several
 * runs of a scene, adds their spread. The printing and the parsing of the row must keep the same
 * five figures in the same order.
 */
#include "live_share_posix.h"

#include "core/session/InstrumentSession.h"
#include "gui/MainWindow.h"
#include "gui/ObjectNames.h"
#include "gui/pages/AcquisitionPage.h"
#include "gui/pages/ChartFeed.h"
#include "gui/widgets/RedButton.h"
#include "live_window_posix.h"
#include "process_times_posix.h"
#include "support/FakePrompts.h"
#include "support/SimProcess.h"
#include "support/WindowFixture.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace kavorn::bench {

namespace {

using test::control;

// Warm-up before the measure: the window shown, the stream under way.
constexpr int WarmUpMs = 3000;

// The name alone does not identify a scene: three entries share "stream" and differ only by their
// points, so both values go to the child.
struct Scene {
    const char* name;  // passed to the child
    const char* what;  // printed
    qsizetype points;  // already on the chart when the stream starts
};

// The labels count 100 points a second: 1 h is 360000 points, 4 h 30 is 1620000, and 3 M points
// are 8 h 20.
const Scene Scenes[] = {
    {"idle", "connected, no stream", 0},
    {"stream", "stream, log on, empty chart", 0},
    {"stream", "stream, log on, 1 h on the chart", 360000},
    {"stream", "stream, log on, 4 h 30 on the chart", 1620000},
    {"stream", "stream, log on, 3 M points on the chart", 3000000},
    {"hidden", "stream, log on, 3 M points, another page", 3000000},
};

// Runs the event loop for `ms` as the application's own loop would:
// QTest::qWait would wake the thread every 10 ms and count that too.
void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts the row of figures a child prints for its parent.
constexpr char RowTag[] = "share-row:";

int fail(const char* what)
{
    std::printf("(failed: %s)\n", what);
    return 1;
}

// The X server's processor time so far, when the window is on one.
std::optional<double> xServerSeconds()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    // Nothing is returned either when no server process is found for the display, and the caller
    // then reports the share as unmeasured.
    const std::optional<long> server = xServerOf(qEnvironmentVariable("DISPLAY").toStdString());
    return server ? processorSecondsOf(*server) : std::nullopt;
}

// The night so far on the chart, up to the simulator's first reading (its
// clock starts at 21:30:00): a slow swell of the light with noise.
void fillNight(ChartFeed& chart, qsizetype points)
{
    // Chart keys are hundredths of a second since midnight: 21:30:00 is 77400 s, hence 7740000.
    // The fill ends one step before it, so 360000 points run from 7380000 (20:30:00) to 7739999
    // and the stream continues without a gap or overlap.
    const qsizetype firstStreamed = 7740000;
    for (qsizetype i = 0; i < points; ++i) {
        // One swell lasts 720000 points, or 2 h. With the noise of 0 to 3999 the values stay
        // between 80000 and 164000, and they are the same in every run.
        const double swell = 40000.0 * std::sin(double(i) * 2.0 * M_PI / 720000.0);
        chart.addPoint(double(firstStreamed - points + i), 120000.0 + swell + double((i * 7919) % 4000));
    }
    chart.repaintNow();
}

// Measures this process (and the X server) for `seconds`; prints the
// figures on one line for the parent (RowTag, app %, X server % or -1,
// readings, repaints and whole repaints a second).
void measureAndPrint(const ChartFeed& chart, const qint64& readings, int seconds)
{
    const double ownBefore = ownProcessorSeconds();
    const std::optional<double> xBefore = xServerSeconds();
    // The counters run from the start of the process, so only differences count. The readings come
    // by reference because a slot raises them while the event loop below runs; a copy would always
    // give a rate of 0.
    const qint64 readingsBefore = readings;
    const qint64 repaintsBefore = chart.repaintCount();
    const qint64 wholeBefore = chart.wholeRepaintCount();
    QElapsedTimer clock;
    clock.start();
    runEventLoop(seconds * 1000);
    // Shares and rates are divided by the time really elapsed, not the time asked for: 0.5 s of
    // processor time over 10 s gives 5 %. Several busy threads can bring the share above 100 %.
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const double own = ownProcessorSeconds() - ownBefore;
    const std::optional<double> xAfter = xServerSeconds();
    const double xShare = xBefore && xAfter ? 100.0 * (*xAfter - *xBefore) / elapsed : -1.0;
    std::printf("%s %.3f %.3f %.2f %.2f %.2f\n", RowTag, 100.0 * own / elapsed, xShare,
                double(readings - readingsBefore) / elapsed, double(chart.repaintCount() - repaintsBefore) / elapsed,
                double(chart.wholeRepaintCount() - wholeBefore) / elapsed);
    // Standard output is a pipe here, hence buffered: the flush sends the row off before the scene
    // is taken down.
    std::fflush(stdout);
}

// One child's figures, read back from its row.
struct ShareRow {
    double app = 0;
    double xServer = -1;  // none measured
    double readings = 0;
    double repaints = 0;
    double wholeRepaints = 0;  // of the repaints, those that drew axes and grid too
};

// Takes the first tagged line with all five figures; other output of the child is skipped, and so
// is an incomplete row.
std::optional<ShareRow> parseRow(const QByteArray& output)
{
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith(RowTag))
            continue;
        ShareRow row;
        if (std::sscanf(line.constData() + std::strlen(RowTag), "%lf %lf %lf %lf %lf", &row.app, &row.xServer,
                        &row.readings, &row.repaints, &row.wholeRepaints)
            == 5)
            return row;
    }
    return std::nullopt;
}

QString percent(double share)
{
    // Both forms are 8 characters wide, which keeps the columns aligned; a negative share means
    // not measured.
    return share < 0 ? QStringLiteral("       -") : QStringLiteral("%1 %").arg(share, 6, 'f', 2);
}

void printRow(const char* label, const ShareRow& row)
{
    std::printf("  %-44s %9s  %9s  %6.1f  %6.1f  %6.1f\n", label, qPrintable(percent(row.app)),
                qPrintable(percent(row.xServer)), row.readings, row.repaints, row.wholeRepaints);
}

// Lowest, median and highest of each figure over the runs of one scene.
void printSpread(const std::vector<ShareRow>& rows)
{
    // Each figure is sorted on its own, so a printed row of the spread can mix values from
    // different runs. The rows must not be empty, as the first and last values are read unchecked.
    const auto column = [&rows](double ShareRow::*figure) {
        std::vector<double> values;
        for (const ShareRow& row : rows)
            values.push_back(row.*figure);
        std::sort(values.begin(), values.end());
        return values;
    };
    const auto pick = [&column](double ShareRow::*figure, int which) {
        const std::vector<double> values = column(figure);
        const size_t n = values.size();
        if (which == 0)
            return values.front();
        if (which == 2)
            return values.back();
        // An even number of runs takes the mean of the middle two: 3.0, 3.2, 3.6 and 4.0 give 3.4.
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    static const char* const labels[] = {"    lowest", "    median", "    highest"};
    for (int which = 0; which < 3; ++which)
        printRow(labels[which], ShareRow{pick(&ShareRow::app, which), pick(&ShareRow::xServer, which),
                                         pick(&ShareRow::readings, which), pick(&ShareRow::repaints, which),
                                         pick(&ShareRow::wholeRepaints, which)});
}

// Runs one scene in a child process on `platform`; its figures, or nothing
// (what went wrong is printed).
std::optional<ShareRow> runScene(const QString& program, const Scene& scene, const QString& platform, int seconds,
                                 const QString& runtimeDir)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    child.setProcessEnvironment(env);
    // Errors go straight to the parent's own error output, while standard output stays captured
    // for the row.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QLatin1String(ShareSceneOption), QString::fromLatin1(scene.name),
                          QString::number(scene.points), QString::number(seconds)});
    // The extra 120 s cover start-up, filling the chart, warm-up and closing. A program that
    // cannot be started ends here too. On return the QProcess destructor kills a child that is
    // still running.
    if (!child.waitForFinished(seconds * 1000 + 120000)) {
        std::printf("  %-44s (did not finish)\n", scene.what);
        return std::nullopt;
    }
    const QByteArray output = child.readAllStandardOutput();
    const std::optional<ShareRow> row = parseRow(output);
    // Without a row, the child's whole output is shown, which includes the reason printed by
    // fail().
    if (!row)
        std::printf("  %-44s %s\n", scene.what, output.trimmed().constData());
    return row;
}

}  // namespace

// The child's side. The simulator must run first, since its device path goes into the environment,
// and that environment is complete before the window is built.
int measureShareScene(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QLatin1String(ShareSceneOption));
    if (at < 0 || at + 3 >= arguments.size())
        return fail("scene, points and seconds expected");
    const QString scene = arguments[at + 1];
    const qsizetype points = arguments[at + 2].toLongLong();
    const int seconds = arguments[at + 3].toInt();

    qputenv("KAVORN_NO_SYSTEM_PORTS", "1");
    // A simulator already named in the environment takes precedence over the built-in path.
    if (qEnvironmentVariableIsEmpty("KAVORN_SIM"))
        qputenv("KAVORN_SIM", KAVORN_SIM_PATH);
    test::SimProcess sim;
    if (!sim.start({"--number", "7"}))
        return fail(qPrintable(sim.error()));
    qputenv("KAVORN_EXTRA_PORTS", sim.devicePath().toLocal8Bit());
    QTemporaryDir dir;
    // Files written under a relative path land in the temporary folder, which is removed on
    // return.
    QDir::setCurrent(dir.path());

    test::FakePrompts prompts;
    prompts.files << dir.filePath(QStringLiteral("mesures.csv"));
    MainWindow form(nullptr, &prompts);
    if (const char* failed = connectShown(form))
        return fail(failed);
    auto* pages = control<QTabWidget>(form, names::PageTabs);
    pages->setCurrentIndex(1);
    ChartFeed& chart = form.acquisitionPage().chartFeed();
    // The past points are added before the stream starts, so the streamed readings follow them in
    // key order.
    fillNight(chart, points);

    qint64 readings = 0;
    QObject::connect(&form.session(), &InstrumentSession::readingReceived, [&] { ++readings; });
    if (scene != QLatin1String("idle") && !startLoggedStream(form))
        return fail("the log did not open");
    // Only now is the page changed: the stream and its log are started with the acquisition page
    // in front.
    if (scene == QLatin1String("hidden"))
        pages->setCurrentIndex(0);

    runEventLoop(WarmUpMs);
    measureAndPrint(chart, readings, seconds);

    // Taking the scene down comes after the row is printed, so it does not count in the figures.
    // The page is brought back to the front for the mouse click, and the stream gets 300 ms to
    // stop before the log is closed.
    if (scene != QLatin1String("idle")) {
        pages->setCurrentIndex(1);
        QTest::mouseClick(control<RedButton>(form, names::RedButton), Qt::LeftButton);  // "$A"
        QTest::qWait(300);
        control<QCheckBox>(form, names::OneFileBox)->click();  // the log closed
    }
    // Any message the window tried to show makes the run fail, as no one is there to answer it.
    if (!prompts.messages().isEmpty())
        return fail(qPrintable(prompts.messages().join(QLatin1String(" | "))));
    return 0;
}

void printShares(const QString& program, int seconds, int runs, const QString& filter)
{
    std::vector<QString> platforms{QStringLiteral("offscreen")};
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty() && xServerOf(display.toStdString()))
        platforms.push_back(QStringLiteral("xcb"));
    else
        std::printf("\nNo X server on DISPLAY: the shares under X are not measured.\n");

    // The children's run-time folder, which Qt wants private.
    const QTemporaryDir runtime;
    for (const QString& platform : platforms) {
        std::printf(
            "\nProcessor share of the application (user + system, every thread), %d s after %d s of "
            "warm-up, window on %s, %d run(s) of each scene:\n",
            seconds, WarmUpMs / 1000, qPrintable(platform == QLatin1String("xcb") ? "X (" + display + ")" : platform),
            runs);
        std::printf("  %-44s %9s  %9s  %6s  %6s  %6s\n", "scene", "app", "X server", "read/s", "rep/s", "whole/s");
        for (const Scene& scene : Scenes) {
            // The filter is a case-sensitive part of the printed label: "3 M" selects two scenes,
            // "4 h 30" one.
            if (!QString::fromUtf8(scene.what).contains(filter))
                continue;
            std::vector<ShareRow> rows;
            for (int run = 0; run < runs; ++run) {
                // A failed run is left out of the spread. If it is the first, runScene has already
                // printed the scene's label with the failure, so later rows can leave it blank.
                if (const std::optional<ShareRow> row = runScene(program, scene, platform, seconds, runtime.path())) {
                    rows.push_back(*row);
                    printRow(run == 0 ? scene.what : "", *row);
                    std::fflush(stdout);
                }
            }
            if (rows.size() > 1)
                printSpread(rows);
        }
    }
}

}  // namespace kavorn::bench
