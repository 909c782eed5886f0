// Sequences of several converted files on one chart: the comparison window
// opened from the viewer, and "kavorn --plot ... --overlay" run as a script
// would, without a display.

#include "gui/ObjectNames.h"
#include "gui/ViewerComparison.h"
#include "gui/chart/CompareChart.h"
#include "gui/compare/CompareWindow.h"
#include "gui/plot/PlotOptions.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/ChartItems.h"
#include "support/FakePrompts.h"
#include "support/FixtureFile.h"
#include "support/PlotProcess.h"
#include "support/RecordedEclipse.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <qcustomplot.h>

using namespace kavorn;

namespace {

// One sequence a measure a second from 10:00:00 on `date`: light `low` for
// the first half, `high` for the second.
QByteArray sequence(const char* date, int count, int low, int high)
{
    // The literals are cut after \xB0 because a hex escape takes in every hex digit that follows:
    // joined, "\xB038" would be read as one escape. The two bytes C2 B0 are the degree sign in
    // UTF-8.
    QByteArray out = QByteArray("Time : 10:00:00\r\nDate : ") + date
                     + "\r\nLatitude : 48\xC2\xB0" "38.12345\r\nLongitude : 002\xC2\xB0" "17.1234\r\n";
    // Stamps are hundredths of a second of the day: 3600000 is 10 h, and 100 * k adds k seconds.
    // With 600 measures, k = 0 to 299 (10:00:00 to 10:04:59) take the low light and k = 300 to 599
    // the high; an odd count gives its extra measure to the high half.
    for (int k = 0; k < count; ++k)
        out += test::convertedMeasureLine(3600000 + 100 * k, k < count / 2 ? low : high);
    return out;
}

using Run = test::ProgramRun;

using test::runPlot;

// Pixels of the picture near a curve's colour.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up, so a shade blended a little with
            // the background still counts. A pixel off by 19 in each channel sums to 57 and
            // counts; one off by 20 in each sums to 60 and does not.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 60)
                ++n;
        }
    return n;
}

}  // namespace

// The tests share one temporary directory and the application's settings, and init() puts both
// back to a known state before each of them. The command line is tested twice: parsed in this
// process for its options, then run as a program for its exit code, output and picture. The window
// tests work on CompareWindow directly or through the viewer, waiting for chartUpdated and
// loading() since files are read while the event loop runs.
class TestCompare : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row. A comparison window
    // lists the entries remembered in the settings, so without the clear a test would start with
    // the curves of the one before.
    void init()
    {
        QSettings().clear();
        m_a = test::writeFixture(m_dir.filePath(QStringLiteral("a.csv")), sequence("01/03/25", 600, 100, 900));
        // Two headers make two sequences in one file: the first is flat at 500, between the 100
        // and 900 of a.csv, the second has 10 measures at 7 on the next day. The tests ask for
        // them as sequences 1 and 2 of b.csv.
        m_b = test::writeFixture(m_dir.filePath(QStringLiteral("b.csv")),
                                 sequence("02/03/25", 600, 500, 500) + sequence("03/03/25", 10, 7, 7));
        // Notes are found by name beside their file, and the directory outlives each test: those
        // written by notesFollowTheirCurveInItsColour() would otherwise show up on the charts of
        // later tests.
        for (const char* notes : {"a.notes.csv", "b.notes.csv"})
            QFile::remove(m_dir.filePath(QString::fromLatin1(notes)));
    }

    // Rows with a non-zero exit fill the remaining columns with zeros and empty lists. These are
    // never compared, as overlayCommandLine() returns once it has checked the error.
    void overlayCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("normalisation");
        QTest::addColumn<QStringList>("files");
        // The shifts of a.csv's sequences 1 and 2 and of b.csv's sequence 2.
        QTest::addColumn<QList<double>>("shifts");
        // Added to the rows that need a valid output, so that a refused row is refused for its own
        // mistake and not for want of a picture to write.
        const auto png = QStringList{QStringLiteral("--png"), QStringLiteral("x.png")};
        QTest::newRow("defaults") << (QStringList{"--plot", "a.csv", "b.csv", "--overlay"} + png) << 0
                                  << int(Alignment::TimeOfDay) << int(Normalisation::None)
                                  << QStringList{"a.csv", "b.csv"} << QList<double>{0, 0, 0};
        // The second shift names its file without the extension and writes its seconds with a
        // decimal comma: "b:2=-1,5" must be found again as -1.5 under b.csv, sequence 2. Both
        // shifts follow a single --shift.
        QTest::newRow("choices and shifts")
            << (QStringList{"--plot", "a.csv", "b.csv", "--overlay", "--align", "minimum", "--normalise", "all",
                            "--shift", "a.csv:1=3", "b:2=-1,5"}
                + png)
            << 0 << int(Alignment::LightMinimum) << int(Normalisation::Whole) << QStringList{"a.csv", "b.csv"}
            << QList<double>{3, 0, -1.5};
        // Repeating --shift must add to the shifts already given, in whatever order the sequences
        // come. No b.csv is drawn here, so its shift is expected to be 0.
        QTest::newRow("each shift its option")
            << (QStringList{"--plot", "a.csv", "--overlay", "--align", "eclipse", "--normalise", "start", "--shift",
                            "a.csv:2=4", "--shift", "a.csv:1=2"}
                + png)
            << 0 << int(Alignment::Eclipse) << int(Normalisation::Start) << QStringList{"a.csv"}
            << QList<double>{2, 4, 0};
        QTest::newRow("unknown alignment") << (QStringList{"--plot", "a.csv", "--overlay", "--align", "noon"} + png)
                                           << int(PlotBadUsage) << 0 << 0 << QStringList{} << QList<double>{};
        QTest::newRow("unknown normalisation")
            << (QStringList{"--plot", "a.csv", "--overlay", "--normalise", "max"} + png) << int(PlotBadUsage) << 0 << 0
            << QStringList{} << QList<double>{};
        QTest::newRow("shift of a file not drawn")
            << (QStringList{"--plot", "a.csv", "--overlay", "--shift", "c.csv:1=2"} + png) << int(PlotBadUsage) << 0
            << 0 << QStringList{} << QList<double>{};
        QTest::newRow("shift without seconds")
            << (QStringList{"--plot", "a.csv", "--overlay", "--shift", "a.csv:1"} + png) << int(PlotBadUsage) << 0 << 0
            << QStringList{} << QList<double>{};
        QTest::newRow("no output") << QStringList{"--plot", "a.csv", "--overlay"} << int(PlotBadUsage) << 0 << 0
                                   << QStringList{} << QList<double>{};
        QTest::newRow("picture format Qt cannot write")
            << QStringList{"--plot", "a.csv", "--overlay", "--png", "x.xyz"} << int(PlotBadUsage) << 0 << 0
            << QStringList{} << QList<double>{};
    }
    void overlayCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        // The parser expects the program's name in front, as in the application's own argument
        // list; the rows leave it out.
        args.prepend(QStringLiteral("kavorn"));
        const PlotRequest request = parsePlotArguments(args);
        QCOMPARE(request.exit, exit);
        if (exit != 0) {
            // A refusal leaves no options at all, so nothing may be read from them past this
            // point, and its message must send the user to the help.
            QVERIFY(!request.options);
            QVERIFY(request.error.contains(QStringLiteral("kavorn --plot --help")));
            return;
        }
        QVERIFY(request.options && request.options->overlay);
        const OverlayOptions& overlay = *request.options->overlay;
        QTEST(int(overlay.settings.alignment), "alignment");
        QTEST(int(overlay.settings.normalisation), "normalisation");
        QTEST(overlay.files, "files");
        // Same order as the "shifts" column: a.csv 1, a.csv 2, b.csv 2. A sequence without a shift
        // of its own must answer 0, as the "defaults" row checks for all three.
        const QList<double> shifts{overlay.shiftOf(QStringLiteral("a.csv"), 1),
                                   overlay.shiftOf(QStringLiteral("a.csv"), 2),
                                   overlay.shiftOf(QStringLiteral("b.csv"), 2)};
        QTEST(shifts, "shifts");
        QCOMPARE(request.options->outputPath, QStringLiteral("x.png"));
    }

    void overlayDrawsEachFileInItsColour()
    {
        const QString png = m_dir.filePath(QStringLiteral("comparaison.png"));
        const Run run = runPlot({m_a, m_b, QStringLiteral("--overlay"), QStringLiteral("--normalise"),
                                 QStringLiteral("start"), QStringLiteral("--png"), png});
        QCOMPARE(run.exitCode, 0);
        // Looks for the program's own message prefix instead of demanding an empty error stream,
        // so other text written there does not fail the test.
        QVERIFY2(!run.err.contains(QStringLiteral("kavorn :")), qPrintable(run.err));
        // A script can take the whole standard output, once trimmed, as the path of the picture,
        // written with the platform's separators.
        QCOMPARE(run.out.trimmed(), QDir::toNativeSeparators(png));
        const QImage image(png);
        QCOMPARE(image.size(), PlotOptions::DefaultSize);
        // Colours go by the order of the files on the command line: 0 for a.csv, 1 for b.csv.
        // Asking for over 200 pixels keeps a few stray ones from passing for a curve.
        QVERIFY(pixelsOf(image, CompareChart::colourOf(0)) > 200);
        QVERIFY(pixelsOf(image, CompareChart::colourOf(1)) > 200);

        // A file that cannot be read is named; the others are drawn all the same.
        QFile::remove(png);
        // The absent file stands between the two good ones, so reading must go on past it. The
        // exit code still reports the refusal although a picture is written; the earlier picture
        // was removed first so that it cannot be mistaken for this one.
        const QString absent = m_dir.filePath(QStringLiteral("absent.csv"));
        const Run partial = runPlot({m_a, absent, m_b, QStringLiteral("--overlay"), QStringLiteral("--png"), png});
        QCOMPARE(partial.exitCode, int(PlotRefused));
        QVERIFY2(partial.err.contains(QStringLiteral("absent.csv")), qPrintable(partial.err));
        QVERIFY(QImage(png).size() == PlotOptions::DefaultSize);

        // Nothing to draw: no picture.
        const QString none = m_dir.filePath(QStringLiteral("rien.pdf"));
        const Run empty = runPlot({absent, QStringLiteral("--overlay"), QStringLiteral("--pdf"), none});
        QCOMPARE(empty.exitCode, int(PlotRefused));
        QVERIFY(!QFile::exists(none));
    }

    void windowComparesAndRemembers()
    {
        test::FakePrompts prompts;
        ViewerWindow viewer(prompts);
        offerComparison(viewer, prompts);
        viewer.setConvertedFileName(m_a);
        QVERIFY(viewer.loadConvertedFile());
        auto* compare = viewer.findChild<QToolButton*>(QString::fromLatin1(names::CompareButton));
        QVERIFY(compare);
        QCOMPARE(compare->text(), QStringLiteral("Comparer…"));
        // The window is looked up straight after the click, with no wait, so it must exist by then
        // as a descendant of the viewer.
        compare->click();
        auto* window = viewer.findChild<CompareWindow*>();
        QVERIFY(window);
        // Set up before any entry is added, or an early update could be missed.
        QSignalSpy updated(window, &CompareWindow::chartUpdated);

        window->findChild<QPushButton*>(QString::fromLatin1(names::CompareAddShownButton))->click();
        // The fake prompts answer the file dialog from this list, so the answer must be there
        // before the button is clicked.
        prompts.files << m_b;
        window->findChild<QPushButton*>(QString::fromLatin1(names::CompareAddFileButton))->click();
        // An update may come for the first file alone, hence the wait for both curves and for the
        // end of loading as well.
        QTRY_VERIFY(!updated.isEmpty() && !window->loading() && window->chart().drawnCount() == 2);
        QCOMPARE(window->chart().curves()[0].name, QStringLiteral("a séq. 1, 01/03/25, 48°38.12345 002°17.1234"));
        QCOMPARE(window->chart().curves()[1].name, QStringLiteral("b séq. 1, 02/03/25, 48°38.12345 002°17.1234"));

        // The readout names the curve under the mouse: over the first half
        // a reads 100 (low), b 500 (in the middle).
        auto* plot = window->findChild<QCustomPlot*>(QString::fromLatin1(names::ComparisonChart));
        window->resize(1200, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Lays the axes out for the new size; before it, coordToPixel() could still answer for the
        // old one and the mouse would land beside the curves.
        plot->replot();
        // 36100 s is 10:01:40, well inside the first half. The pixel is cut to a whole number, so
        // the time read back may differ slightly and the check below leaves the last digit of the
        // seconds open.
        const QPoint low(int(plot->xAxis->coordToPixel(36100)), int(plot->yAxis->coordToPixel(100)));
        QTest::mouseMove(plot, low);
        auto* readout = window->findChild<QLabel*>(QString::fromLatin1(names::CompareCursorLabel));
        QTRY_VERIFY2(readout->text().contains(QStringLiteral("a séq. 1")), qPrintable(readout->text()));
        QVERIFY(readout->text().contains(QStringLiteral("10:01:4")));
        const QPoint middle(int(plot->xAxis->coordToPixel(36100)), int(plot->yAxis->coordToPixel(500)));
        QTest::mouseMove(plot, middle);
        QTRY_VERIFY2(readout->text().contains(QStringLiteral("b séq. 1")), qPrintable(readout->text()));

        // Zoom acts on both curves: the value axis follows those in view
        // (100 to 500, and a margin of 5 % of that on either side).
        plot->xAxis->setRange(36000, 36100);
        // The span ends 200 s before a jumps to 900 at 36300 s, so the values in view run from 100
        // to 500: 5 % of 400 is 20, which gives 80 and 520. Had the axis kept the whole curves,
        // its top would lie above 900.
        QCOMPARE(plot->yAxis->range().lower, 80.0);
        QCOMPARE(plot->yAxis->range().upper, 520.0);

        // The CSV export has a column per curve.
        const QString csv = m_dir.filePath(QStringLiteral("comparaison.csv"));
        QVERIFY(window->exportCsv(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine(), QByteArray("Heure UT;a séq. 1, 01/03/25, 48°38.12345 002°17.1234;"
                                             "b séq. 1, 02/03/25, 48°38.12345 002°17.1234\r\n"));
        // The two sequences are a day apart but share a line, because the default alignment
        // matches them by time of day.
        QCOMPARE(file.readLine(), QByteArray("10:00:00.000;100;500\r\n"));

        // The choices, changed, are there again in a new window.
        window->setAlignment(Alignment::LightMinimum);
        window->setNormalisation(Normalisation::Whole);
        // Takes out a.csv, leaving b.csv as the one entry to remember. The first window is still
        // open when the second is built, so each choice must be stored as it is made, not on
        // closing.
        window->removeEntry(0);
        CompareWindow again(prompts);
        QCOMPARE(again.entries(), (std::vector<CompareEntry>{{m_b, 1, 0}}));
        QCOMPARE(int(again.settings().alignment), int(Alignment::LightMinimum));
        QCOMPARE(int(again.settings().normalisation), int(Normalisation::Whole));
        QVERIFY(prompts.warnings.isEmpty());
    }

    // Each curve's notes in its colour, moved with its shift; a notes file
    // that cannot be read is said, and its curves are drawn without notes.
    void notesFollowTheirCurveInItsColour()
    {
        // Cut before "but" because b is a hex digit and would be taken into the escape \xA9.
        const QByteArray heading =
            "S\xC3\xA9quence;D\xC3\xA9"
            "but TU;Fin TU;Exclure;Note\r\n";
        // One note of each kind: an instant, drawn as a line; a span marked as excluded, drawn as
        // a band; and a note of sequence 2, which is not in the list and must leave no mark.
        test::writeFixture(m_dir.filePath(QStringLiteral("a.notes.csv")),
                           heading + "1;10:01:00;;non;C2\r\n1;10:02:00;10:03:00;oui;nuage\r\n2;10:00:00;;non;x\r\n");
        test::writeFixture(m_dir.filePath(QStringLiteral("b.notes.csv")), heading + "1;10:04:00;;non;C3\r\n");
        test::FakePrompts prompts;
        CompareWindow window(prompts);
        QSignalSpy updated(&window, &CompareWindow::chartUpdated);
        window.addEntry({m_a, 1, 0});
        // The shift of 30 s must move the note as well as the curve: 10:04:00 is 36240 s, so its
        // line is expected at 36270. The entry of a.csv has no shift and its line stays at 36060.
        window.addEntry({m_b, 1, 30});
        QTRY_VERIFY(!updated.isEmpty() && !window.loading());
        QCOMPARE(window.chart().drawnCount(), 2);
        QCOMPARE(prompts.warnings, QStringList{});

        QCustomPlot& plot = window.chart().plot();
        QList<std::pair<double, QColor>> lines;
        for (const QCPItemStraightLine* line : test::chartItems<QCPItemStraightLine>(plot))
            lines << std::pair{line->point1->key(), line->pen().color()};
        const QList<std::pair<double, QColor>> expected{{10 * 3600 + 60, CompareChart::colourOf(0)},
                                                        {10 * 3600 + 240 + 30, CompareChart::colourOf(1)}};
        QCOMPARE(lines, expected);
        const QList<QCPItemRect*> bands = test::chartItems<QCPItemRect>(plot);
        QCOMPARE(bands.size(), 1);
        QCOMPARE(bands[0]->topLeft->key(), 10.0 * 3600 + 120);
        QCOMPARE(bands[0]->bottomRight->key(), 10.0 * 3600 + 180);
        QCOMPARE(bands[0]->brush().style(), Qt::BDiagPattern);
        QCOMPARE(bands[0]->pen().color(), CompareChart::colourOf(0));

        test::writeFixture(m_dir.filePath(QStringLiteral("b.notes.csv")), heading + "1;10:04;;non;C3\r\n");
        QSettings().clear();  // the window would list the remembered entries again
        CompareWindow again(prompts);
        QSignalSpy redrawn(&again, &CompareWindow::chartUpdated);
        again.addEntry({m_a, 1, 0});
        again.addEntry({m_b, 1, 30});
        QTRY_VERIFY(!redrawn.isEmpty() && !again.loading());
        QCOMPARE(again.chart().drawnCount(), 2);
        QCOMPARE(prompts.warnings.size(), 1);
        QVERIFY2(prompts.warnings[0].contains(QStringLiteral("b.notes.csv")), qPrintable(prompts.warnings[0]));
        QVERIFY2(prompts.warnings[0].contains(QStringLiteral("à la ligne 2")), qPrintable(prompts.warnings[0]));
        // What is left is the line of a.csv: the bad notes of b.csv cost it its own line but not
        // its curve, as the drawn count above shows.
        QCOMPARE(test::chartItems<QCPItemStraightLine>(again.chart().plot()).size(), 1);

        const PlotRequest bare =
            parsePlotArguments({"kavorn", "--plot", "a.csv", "b.csv", "--overlay", "--no-notes", "--png", "x.png"});
        QVERIFY(bare.options && !bare.options->notes);
    }

    void windowNamesTheFileThatFails()
    {
        test::FakePrompts prompts;
        CompareWindow window(prompts);
        QSignalSpy updated(&window, &CompareWindow::chartUpdated);
        // The absent file is again in the middle: the entry after it must still be drawn. Its name
        // has to appear both in the single warning and in the problems the window keeps.
        window.addEntry({m_a, 1, 0});
        window.addEntry({m_dir.filePath(QStringLiteral("absent.csv")), 1, 0});
        window.addEntry({m_b, 2, 0});
        QTRY_VERIFY(!updated.isEmpty() && !window.loading());
        QCOMPARE(window.chart().drawnCount(), 2);
        QCOMPARE(prompts.warnings.size(), 1);
        QVERIFY(prompts.warnings[0].contains(QStringLiteral("absent.csv")));
        QVERIFY(window.problems().contains(QStringLiteral("absent.csv")));
    }

private:
    // Lives as long as the test object, so one directory serves all the tests and is deleted with
    // it. Both files are written anew by init().
    QTemporaryDir m_dir;
    QString m_a;
    QString m_b;
};

QTEST_MAIN(TestCompare)
#include "test_compare.moc"
