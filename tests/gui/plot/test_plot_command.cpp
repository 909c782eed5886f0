// "kavorn --plot": its command line, and the program itself run without a
// display, writing the viewer's chart of small converted files to PNG and
// PDF, and refusing what it cannot draw.

#include "gui/ObjectNames.h"
#include "gui/eclipse/RememberedHemispheres.h"
#include "gui/plot/PlotOptions.h"
#include "gui/viewer/ViewerWindow.h"
#include "support/ChartItems.h"
#include "support/FakePrompts.h"
#include "support/FixtureFile.h"
#include "support/PlotProcess.h"
#include "support/PublishedContacts.h"
#include "support/WindowFixture.h"
#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;

namespace {

QByteArray header(const char* time)
{
    return QByteArray("Time : ") + time
           + "\r\nDate : 08/04/24\r\nLatitude : 48\xC2\xB0" "38.12345\r\nLongitude : 002\xC2\xB0" "17.1234\r\n";
}

// One measure line, both numbers padded with zeros to seven digits: measure(3600000, 100) gives
// "3600000;0000100". Stamps count hundredths of a second since midnight, as the callers use them:
// 10:00:00 is 36000 s, so 3600000. The stamp must agree with the time in the header written before
// it.
QByteArray measure(qint32 stamp, qint32 light)
{
    return QByteArray::number(stamp).rightJustified(7, '0') + ';' + QByteArray::number(light).rightJustified(7, '0')
           + "\r\n";
}

// A sequence from 10:00:00 whose light steps from about 100 to about 900
// halfway: the curve lies low on the left half of the chart, high on the right.
QByteArray stepSequence(const char* time, qint32 first)
{
    QByteArray out = header(time);
    // 2000 stamps one hundredth apart make 20 seconds of data. The term i % 7 adds a ripple of 0
    // to 6, so the two levels are 100 to 106 and 900 to 906.
    for (int i = 0; i < 2000; ++i)
        out += measure(first + i, (i < 1000 ? 100 : 900) + i % 7);
    return out;
}

using Run = test::ProgramRun;
using test::runPlot;

// Tells the curve's pixels from the rest by a wide margin, so that blended edge pixels still count
// when they are blue enough. White fails on red and green, black fails on blue.
bool isCurveBlue(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 110 && qGreen(pixel) < 110;
}

}  // namespace

// Tests at two levels. The commandLine tests call parsePlotArguments() in this process; the others
// mostly start the program through runPlot() and check its exit code, its two output streams and
// the files it leaves. Exit code 2 stands for a command line that cannot be used, 1 for a file
// that cannot be read, drawn or written. Where a picture must be the viewer's, a ViewerWindow in
// this process exports the same file at the same size and the pixels are compared.
class TestPlotCommand : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests of the run and deleted with the object. A test that reuses a file
    // name finds what an earlier one left there, so names are kept apart or the file is written
    // again before it is read.
    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& content)
    {
        return test::writeFixture(m_dir.filePath(name), content);
    }

    // A file that cannot be opened reads as empty, so a check on the first bytes or on a count of
    // pages fails instead of needing its own error path.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Qt Test calls this before the first test, and a failure here stops the whole run: without
    // the program hardly anything below could pass. Dropping the settings group keeps what an
    // earlier run or a user left there from changing the charts of the viewer windows built here.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(qEnvironmentVariable("KAVORN_APP")), "KAVORN_APP names no program");
        QSettings().remove(QStringLiteral("visualisation"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("said");  // part of the error, or "" when accepted

        QTest::newRow("png") << QStringList{"--plot", "m.csv", "--png", "m.png"} << 0 << "";
        // Both ways of giving a value are mixed on purpose, "--plot=m.csv" and "--sequence all".
        QTest::newRow("pdf, all, size") << QStringList{"--plot=m.csv", "--sequence", "all",    "--pdf",
                                                       "m.pdf",        "--size",     "800x600"}
                                        << 0 << "";
        // Zero passes the parser, which refuses only what is no number or is negative. Whether the
        // file has such a sequence is a matter for the run, which ends with exit code 1 (see
        // refusals).
        QTest::newRow("sequence 0") << QStringList{"--plot", "m.csv", "--sequence=0", "--png", "m.png"} << 0 << "";
        // "--help" must not be taken for the name of the file that "--plot" expects.
        QTest::newRow("help after --plot") << QStringList{"--plot", "--help"} << 0 << "";
        // Exactly one output is required: none and two are refused with the same words.
        QTest::newRow("no output") << QStringList{"--plot", "m.csv"} << 2 << "il faut une sortie";
        QTest::newRow("two outputs") << QStringList{"--plot", "m.csv", "--png", "a.png", "--pdf", "a.pdf"} << 2
                                     << "il faut une sortie";
        QTest::newRow("no file") << QStringList{"--png", "a.png", "--plot", ""} << 2 << "il manque le fichier";
        QTest::newRow("value missing") << QStringList{"--plot", "m.csv", "--png"} << 2
                                       << "il manque une valeur après « --png »";
        QTest::newRow("unknown option") << QStringList{"--plot", "m.csv", "--png", "a.png", "--svg"} << 2
                                        << "option inconnue « --svg »";
        QTest::newRow("extra argument") << QStringList{"--plot", "m.csv", "n.csv", "--png", "a.png"} << 2
                                        << "argument en trop « n.csv »";
        QTest::newRow("jpeg by its suffix") << QStringList{"--plot", "m.csv", "--png", "m.JPG"} << 0 << "";
        // Only the start of the message is compared, since the list of suffixes that follows
        // depends on the image formats Qt can write on the machine.
        QTest::newRow("suffix no picture format has")
            << QStringList{"--plot", "m.csv", "--png", "m.xyz"} << 2
            << "« m.xyz » : le format d'image « .xyz » ne peut pas être écrit ; extensions possibles : ";
        QTest::newRow("without notes") << QStringList{"--plot", "m.csv", "--png", "m.png", "--no-notes"} << 0 << "";
        QTest::newRow("--no-notes twice")
            << QStringList{"--plot", "m.csv", "--png", "m.png", "--no-notes", "--no-notes"} << 2
            << "« --no-notes » est donnée plusieurs fois";
        QTest::newRow("output twice") << QStringList{"--plot", "m.csv", "--png", "a.png", "--png", "b.png"} << 2
                                      << "« --png » est donnée plusieurs fois";
        // The overlay's choices, each once too.
        for (const char* option : {"align", "normalise", "sequence", "hemispheres"}) {
            // The repetition is the error expected, even though "x" is no valid value for
            // "--hemispheres": the second occurrence is reported rather than the first one's
            // value.
            const QString twice = QStringLiteral("--%1").arg(option);
            QTest::addRow("overlay with --%s twice", option)
                << QStringList{"--plot", "a.csv", "b.csv", "--overlay", twice, "x", twice, "y", "--png", "a.png"} << 2
                << QStringLiteral("l'option « %1 » est donnée plusieurs fois").arg(twice);
        }
        QTest::newRow("hemispheres alone") << QStringList{"--plot", "m.csv", "--png", "a.png", "--hemispheres", "NE"}
                                           << 2 << "« --hemispheres » va avec « --contacts » ou « --model »";
        // In turn: the letters in the wrong order, one letter, three letters, a letter that is no
        // side, and nothing. North or south comes first, then east or west.
        for (const char* sides : {"EN", "N", "NEW", "XE", ""})
            QTest::addRow("hemispheres \"%s\"", sides)
                << QStringList{"--plot", "m.csv", "--png", "a.png", "--contacts", "--hemispheres", sides} << 2
                << QString::fromUtf8("hémisphères « %1 » incorrects").arg(sides);
        // "-1" must be read as the value of "--sequence" and refused as such, not reported as an
        // unknown option.
        for (const char* sequence : {"-1", "deux", "1,2", ""})
            QTest::addRow("sequence \"%s\"", sequence)
                << QStringList{"--plot", "m.csv", "--sequence", sequence, "--png", "a.png"} << 2
                << QString::fromUtf8("séquence « %1 » incorrecte").arg(sequence);
        // A missing height, a wrong separator, a side too small (99), one too large (10001), zero,
        // and a missing width. "800X600" with a capital is accepted, as commandLineValues checks.
        for (const char* size : {"800", "800*600", "99x600", "800x10001", "0x0", "x600"})
            QTest::addRow("size \"%s\"", size) << QStringList{"--plot", "m.csv", "--size", size, "--png", "a.png"} << 2
                                               << QString::fromUtf8("taille « %1 » incorrecte").arg(size);
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, said);
        // The parser expects the program's name first, as in argv, and the rows leave it out.
        const PlotRequest request = parsePlotArguments(QStringList{"kavorn"} + args);
        QCOMPARE(request.exit, exit);
        // A request ends in one of three ways: an error, with no options; the help, with no
        // options either but exit code 0; or options to run with. A caller therefore cannot take
        // exit code 0 to mean that options are there.
        if (!said.isEmpty()) {
            QVERIFY(!request.options);
            QVERIFY2(request.error.contains(said), qPrintable(request.error));
            QVERIFY(request.error.endsWith(QStringLiteral("« kavorn --plot --help » explique l'utilisation.")));
        } else if (args.contains(QStringLiteral("--help"))) {
            QVERIFY(!request.options);
            QVERIFY(request.help.startsWith(QStringLiteral("Utilisation : kavorn --plot FICHIER.csv")));
        } else {
            QVERIFY2(request.options, qPrintable(request.error));
        }
    }

    void commandLineValues()
    {
        const PlotRequest png = parsePlotArguments({"kavorn", "--plot", "m.csv", "--png", "m.png"});
        QVERIFY(png.options);
        QCOMPARE(png.options->file, QStringLiteral("m.csv"));
        QCOMPARE(png.options->output, PlotOptions::Format::Png);
        QCOMPARE(png.options->outputPath, QStringLiteral("m.png"));
        // Without "--sequence" both stay unset, which is how the options tell "none was asked"
        // from "all" and from a given number.
        QVERIFY(!png.options->allSequences);
        QVERIFY(!png.options->sequence);
        QCOMPARE(png.options->size, PlotOptions::DefaultSize);

        // The order of the options is free: here "--plot" comes after the output.
        const PlotRequest all = parsePlotArguments(
            {"kavorn", "--sequence", "all", "--pdf", "m.pdf", "--plot", "m.csv", "--size", "800X600", "--contacts"});
        QVERIFY(all.options);
        QVERIFY(all.options->allSequences);
        QCOMPARE(all.options->output, PlotOptions::Format::Pdf);
        QCOMPARE(all.options->size, QSize(800, 600));
        QVERIFY(all.options->contacts);
        QVERIFY(!all.options->sides);  // those the viewer remembers

        // The letters may be in either case, and west may be written W or, in French, O: "SO"
        // gives the same sides as "sw".
        for (const auto& [given, north, east] :
             {std::tuple{"NE", true, true}, {"sw", false, false}, {"SO", false, false}, {"Nw", true, false}}) {
            const PlotRequest sided = parsePlotArguments(
                {"kavorn", "--plot", "m.csv", "--png", "m.png", "--contacts", "--hemispheres", given});
            QVERIFY2(sided.options && sided.options->sides, given);
            QCOMPARE(sided.options->sides->north, north);
            QCOMPARE(sided.options->sides->east, east);
        }

        // An output name without a suffix is accepted here; pictureFormatFromTheSuffix shows that
        // it gets a PNG picture.
        const PlotRequest third = parsePlotArguments({"kavorn", "--plot", "m.csv", "--sequence", "3", "--png", "m"});
        QVERIFY(third.options);
        QCOMPARE(third.options->sequence, std::optional<int>(3));
    }

    // The size the pictures take by default is the chart's in the viewer.
    void defaultSizeIsTheViewersChart()
    {
        test::FakePrompts prompts;
        ViewerWindow form(prompts);
        form.show();
        // The layout gives the chart its final size only once the window is shown, so the size is
        // read after that.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(test::control<QCustomPlot>(form, names::ViewerChart)->size(), PlotOptions::DefaultSize);
    }

    // No display, no platform named: the program finds its own way to draw,
    // writes the picture at the size asked, with the curve where the data lie,
    // the very picture the viewer exports of that sequence.
    void pngOfOneSequence()
    {
        // Two sequences of the same shape an hour apart: 3960000 is 11:00:00 in hundredths of a
        // second. The second is asked for, so that a program ignoring "--sequence" would draw
        // another time axis and fail the comparison with the viewer at the end.
        const QString csv = write("step.csv", stepSequence("10:00:00", 3600000) + stepSequence("11:00:00", 3960000));
        const QString png = m_dir.filePath("step.png");
        const Run run = runPlot({csv, "--sequence", "2", "--png", png, "--size", "640x480"});
        QCOMPARE(run.exitCode, 0);
        // Standard output carries the path of the picture written and nothing else, which lets a
        // script use it.
        QCOMPARE(run.out.trimmed(), QDir::toNativeSeparators(png));
        // Without a session's runtime folder, still not a word of Qt's.
        QCOMPARE(run.err, QString());

        const QImage image(png);
        QCOMPARE(image.size(), QSize(640, 480));
        // The blue curve's extent, then where it runs in its left and right quarters.
        QRect curve;
        // The first pass grows the rectangle around every blue pixel. The second needs it
        // complete, because its quarters and bands are measured from the curve's own edges and not
        // from the picture's.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isCurveBlue(image.pixel(x, y)))
                    curve |= QRect(x, y, 1, 1);
        // A few stray blue pixels, or a flat line, would make the quarters below meaningless; the
        // curve must first fill a good part of the 640x480 picture.
        QVERIFY2(curve.width() > 400 && curve.height() > 250,
                 qPrintable(QStringLiteral("%1x%2").arg(curve.width()).arg(curve.height())));
        int low = 0;
        int high = 0;
        for (int y = curve.top(); y <= curve.bottom(); ++y) {
            for (int x = curve.left(); x <= curve.right(); ++x) {
                if (!isCurveBlue(image.pixel(x, y)))
                    continue;
                // The step is halfway, so the outer quarters hold only the flat parts and the jump
                // between them is left unchecked. The light spans 100 to 906, and a ripple of 6 is
                // under a hundredth of that, well within the tenth of the height allowed at the
                // bottom and at the top.
                const bool leftQuarter = x < curve.left() + curve.width() / 4;
                const bool rightQuarter = x > curve.right() - curve.width() / 4;
                const bool bottom = y > curve.bottom() - curve.height() / 10;
                const bool top = y < curve.top() + curve.height() / 10;
                QVERIFY2(!(leftQuarter && !bottom) && !(rightQuarter && !top),
                         qPrintable(QStringLiteral("blue at %1,%2").arg(x).arg(y)));
                low += leftQuarter ? 1 : 0;
                high += rightQuarter ? 1 : 0;
            }
        }
        // The loop above passes when a quarter holds no blue at all; these counts rule that out.
        QVERIFY(low > 100 && high > 100);

        test::FakePrompts prompts;
        ViewerWindow form(prompts);
        form.setConvertedFileName(csv);
        QVERIFY(form.loadConvertedFile());
        QVERIFY(form.showSequence(2));
        const QString shown = m_dir.filePath("viewer.png");
        QVERIFY(form.exportImage(shown, ImageFormat::Png, {QSize(640, 480), 1}));
        // Both pictures are brought to one pixel format first, because QImage's comparison should
        // turn on the colours and not on how each file stored them.
        QVERIFY(QImage(shown).convertToFormat(QImage::Format_RGB32) == image.convertToFormat(QImage::Format_RGB32));
    }

    // "--contacts": the picture the viewer shows with its "Contacts" box
    // ticked, on an eclipse day (Covarrubias, 12/08/2026, north and west);
    // a day without eclipse is drawn without lines and says why; with no
    // hemispheres given nor remembered, nothing is drawn.
    void contactsAsTheViewerMarksThem()
    {
        QByteArray day = QByteArray(
            "Time : 17:00:00\r\nDate : 12/08/26\r\nLatitude : 42\xC2\xB0"
            "03.60000\r\n"
            "Longitude : 003\xC2\xB0"
            "31.2000\r\n");
        // 6120000 is 17:00:00, and 6000 hundredths make one minute, so the 180 measures run from
        // 17:00 to 19:59.
        for (int i = 0; i < 180; ++i)
            day += measure(6120000 + i * 6000, 1000 + 4 * i);
        // The second sequence has neither latitude nor longitude, and its day has no eclipse; the
        // message expected below gives the day as the reason.
        QByteArray otherDay = QByteArray("Time : 10:00:00\r\nDate : 20/08/26\r\n");
        for (int i = 0; i < 100; ++i)
            otherDay += measure(3600000 + i, 500 + i);
        const QString csv = write("covarrubias.csv", day + otherDay);
        const QString png = m_dir.filePath("contacts.png");
        const Run run =
            runPlot({csv, "--sequence", "all", "--png", png, "--size", "640x480", "--contacts", "--hemispheres", "NW"});
        // A sequence drawn without its contacts is a warning on the error stream: the run still
        // succeeds.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("séquence 2 tracée sans contacts. Aucune éclipse de Soleil connue")),
                 qPrintable(run.err));
        // Its own words and nothing of the platform's.
        for (const QString& line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(QStringLiteral("kavorn : ")), qPrintable(run.err));
        // Sequence 1 got its lines, so nothing may be said of it.
        QVERIFY2(!run.err.contains(QStringLiteral("séquence 1")), qPrintable(run.err));

        test::FakePrompts prompts;
        // The answer the fake dialog will give, north and not east, is the "NW" of the command
        // above. The remembered sides are removed before the window is built so that it has to
        // ask, and the count of questions further down proves that it did.
        prompts.hemispheres = Hemispheres{true, false};
        QSettings().remove(RememberedHemispheres::NorthKey);
        QSettings().remove(RememberedHemispheres::EastKey);
        ViewerWindow form(prompts);
        form.setConvertedFileName(csv);
        QVERIFY(form.loadConvertedFile());
        const QString plain = m_dir.filePath("plain.png");
        // Exported before the box is ticked, to have a picture without lines to compare with.
        QVERIFY(form.exportImage(plain, ImageFormat::Png, {QSize(640, 480), 1}));
        test::control<QCheckBox>(form, names::ContactsBox)->setChecked(true);
        QCOMPARE(prompts.hemisphereQuestions.size(), 1);
        // The lines of that picture, which the command's must equal, sit at
        // the published contacts (the last one, after sunset, is not given).
        auto* chart = test::control<QCustomPlot>(form, names::ViewerChart);
        QList<double> lineKeys;
        for (const QCPItemStraightLine* line : test::chartItems<QCPItemStraightLine>(*chart))
            lineKeys << line->point1->key();
        // The keys are seconds since midnight, as the published instants are converted below. Five
        // lines are expected but four are compared, in the order the chart holds them.
        QCOMPARE(lineKeys.size(), 5);
        for (int k = 0; k < 4; ++k) {
            const double published =
                test::publishedInstant(test::Covarrubias, k).time().msecsSinceStartOfDay() / 1000.0;
            QVERIFY2(qAbs(lineKeys[k] - published) <= test::ContactToleranceSeconds,
                     qPrintable(
                         QStringLiteral("contact %1 at %2 s, published %3 s").arg(k).arg(lineKeys[k]).arg(published)));
        }
        const QString marked = m_dir.filePath("marked.png");
        QVERIFY(form.exportImage(marked, ImageFormat::Png, {QSize(640, 480), 1}));

        const auto rgb = [](const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); };
        const QImage drawn = rgb(m_dir.filePath("contacts_sequence1.png"));
        // Without this check the next one could pass with no line drawn on either side.
        QVERIFY(rgb(marked) != rgb(plain));
        QVERIFY(drawn == rgb(marked));
        // A picture that was not written loads as a null QImage, so this only asks that the
        // sequence without contacts was still drawn.
        QVERIFY(rgb(m_dir.filePath("contacts_sequence2.png")) != QImage());

        // Nothing remembered and nothing given: a usage error, no picture.
        QFile::remove(png);
        // Nothing in this test creates this path, so the program finds no remembered hemispheres
        // there. It is given for this run alone.
        const QString settings = m_dir.filePath("no-settings");
        const Run unknown = runPlot({csv, "--png", png, "--contacts"}, settings);
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY2(unknown.err.contains(QStringLiteral("« --hemispheres »")), qPrintable(unknown.err));
        QVERIFY(!QFile::exists(png));
    }

    // The notes file beside the converted file is drawn as the viewer draws
    // it, unless "--no-notes"; one that cannot be read is said with its line
    // and the chart is drawn without notes.
    void notesAsTheViewerDrawsThem()
    {
        const QByteArray heading =
            "S\xC3\xA9quence;D\xC3\xA9"
            "but TU;Fin TU;Exclure;Note\r\n";
        const QByteArray measures = stepSequence("10:00:00", 3600000);
        const QString csv = write("noted.csv", measures);
        // The notes file takes the converted file's name with ".notes" before the suffix. The
        // first note marks an instant and has no end; the second covers 10:00:08 to 10:00:12 and
        // is excluded. Both fall within the 20 seconds of measures.
        write("noted.notes.csv", heading + "1;10:00:05;;non;C2 vu\r\n1;10:00:08;10:00:12;oui;nuage\r\n");
        // The same measures under a name with no notes file beside it give the reference picture
        // without notes.
        const QString bare = write("bare.csv", measures);
        const auto rgb = [](const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); };
        // Each call builds its own window, so no notes carry over from one file to the next. On
        // failure it returns a null picture, which is equal to none that the program wrote.
        const auto viewerPicture = [&](const QString& file, const QString& name) {
            test::FakePrompts prompts;
            ViewerWindow form(prompts);
            form.setConvertedFileName(file);
            if (!form.loadConvertedFile()
                || !form.exportImage(m_dir.filePath(name), ImageFormat::Png, {QSize(640, 480), 1}))
                return QImage();
            return rgb(m_dir.filePath(name));
        };

        const QString noted = m_dir.filePath("noted.png");
        const Run run = runPlot({csv, "--png", noted, "--size", "640x480"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QImage withNotes = viewerPicture(csv, "viewer-noted.png");
        const QImage withoutNotes = viewerPicture(bare, "viewer-bare.png");
        // Proves that the notes show in the picture at all; otherwise the comparisons around it
        // would say nothing.
        QVERIFY(withNotes != withoutNotes);
        QVERIFY(rgb(noted) == withNotes);

        const QString plain = m_dir.filePath("plain.png");
        QCOMPARE(runPlot({csv, "--png", plain, "--size", "640x480", "--no-notes"}).exitCode, 0);
        QVERIFY(rgb(plain) == withoutNotes);

        write("noted.notes.csv", heading + "1;10:00:05;;non;C2 vu\r\n1;10:61:00;;non;?\r\n");
        const QString unread = m_dir.filePath("unread.png");
        const Run said = runPlot({csv, "--png", unread, "--size", "640x480"});
        QCOMPARE(said.exitCode, 0);
        QVERIFY2(said.err.startsWith(QStringLiteral("kavorn : graphiques tracés sans notes. Le fichier de notes « ")),
                 qPrintable(said.err));
        QVERIFY2(said.err.contains(QStringLiteral("à la ligne 3")), qPrintable(said.err));
        QVERIFY(rgb(unread) == withoutNotes);
    }

    void everySequence()
    {
        // Sequence 2 has no measure: it still gets its picture, or its page.
        const QString csv = write(
            "three.csv", stepSequence("10:00:00", 3600000) + header("10:30:00") + stepSequence("11:00:00", 3960000));

        const Run pngs = runPlot({csv, "--sequence", "all", "--png", m_dir.filePath("night.png")});
        QCOMPARE(pngs.exitCode, 0);
        QStringList written;
        for (int s = 1; s <= 3; ++s)
            written << QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("night_sequence%1.png").arg(s)));
        // One path on each line, in the order of the sequences, the number being added before the
        // suffix. The name given is itself not written, as checked below.
        QCOMPARE(pngs.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), written);
        for (const QString& path : written)
            QCOMPARE(QImage(path).size(), PlotOptions::DefaultSize);
        QVERIFY(!QFile::exists(m_dir.filePath("night.png")));

        const QString pdf = m_dir.filePath("night.pdf");
        const Run document = runPlot({csv, "--sequence", "all", "--pdf", pdf, "--size", "842x595"});
        QCOMPARE(document.exitCode, 0);
        const QByteArray bytes = read(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // The line end after "/Page" matters: the document's page tree is marked "/Type /Pages"
        // and would be counted too. Either line end may be used. The size given, 842x595, comes
        // out as the same number of points on every page.
        QCOMPARE(bytes.count(QByteArrayView("/Type /Page\n")) + bytes.count(QByteArrayView("/Type /Page\r")), 3);
        QCOMPARE(bytes.count(QByteArrayView("/MediaBox [0 0 842.000000 595.000000]")), 3);

        // One sequence asked: one page.
        const Run one = runPlot({csv, "--pdf", pdf});
        QCOMPARE(one.exitCode, 0);
        const QByteArray single = read(pdf);
        // The same path is used again, so a count of one also shows that the earlier three pages
        // were replaced.
        QCOMPARE(single.count(QByteArrayView("/Type /Page\n")) + single.count(QByteArrayView("/Type /Page\r")), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");  // nothing: the file is not written
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QString>("said");

        const QByteArray good = stepSequence("10:00:00", 3600000) + stepSequence("11:00:00", 3960000);
        QTest::newRow("missing file") << "absent.csv" << QByteArray() << QStringList{}
                                      << "Impossible d'ouvrir le fichier";
        QTest::newRow("no such sequence")
            << "two.csv" << good << QStringList{"--sequence", "3"} << "n'a pas de séquence 3 (ses séquences : 1, 2)";
        // A sequence without measures is accepted among others, as in everySequence; a file where
        // no sequence has any is refused.
        QTest::newRow("headers only") << "empty.csv" << header("10:00:00") + header("11:00:00") << QStringList{}
                                      << "ne contient aucune mesure";
        // QByteArray("") is empty but not null, while QByteArray() in the first row is null.
        // refusals() relies on the difference: the null one writes no file, the empty one writes a
        // file of zero bytes.
        QTest::newRow("empty file") << "nothing.csv" << QByteArray("") << QStringList{} << "ne contient aucune mesure";
        // Four header lines and one good measure come first, so the bad line is the sixth.
        QTest::newRow("line that is no measure") << "bad.csv" << header("10:00:00") + measure(1, 2) + "12x;4\r\n"
                                                 << QStringList{} << "Ligne 6 : « 12x;4 » n'est pas une mesure valide";
    }

    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, more);
        QFETCH(QString, said);
        // Must stay isNull(): with isEmpty() the "empty file" row would test a missing file.
        const QString csv = content.isNull() ? m_dir.filePath(file) : write(file, content);
        const QString png = m_dir.filePath(file + QStringLiteral(".png"));
        const Run run = runPlot(QStringList{csv, "--png", png} + more);
        // The command line is sound in every row, so the code is 1 and not 2. The message names
        // the file, no picture is left, and standard output stays empty so that no path is
        // announced.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(csv))), qPrintable(run.err));
        QVERIFY(!QFile::exists(png));
        QCOMPARE(run.out, QString());
    }

    // The format comes from the name: "--png x.jpg" writes a JPEG picture.
    void pictureFormatFromTheSuffix()
    {
        const QString csv = write("fmt.csv", stepSequence("10:00:00", 3600000));
        const struct {
            const char* name;
            QByteArray magic;
        } cases[] = {
            {"chart.jpg", "\xFF\xD8\xFF"}, {"chart.BMP", "BM"}, {"chart.png", "\x89PNG"}, {"chart", "\x89PNG"}};
        for (const auto& c : cases) {
            const QString out = m_dir.filePath(QString::fromLatin1(c.name));
            const Run run = runPlot({csv, "--png", out, "--size", "320x200"});
            QCOMPARE(run.exitCode, 0);
            // The first bytes tell the real format, which a wrong suffix would hide. Capitals in
            // the suffix make no difference, and no suffix means PNG.
            QVERIFY2(read(out).startsWith(c.magic), c.name);
            QCOMPARE(QImage(out).size(), QSize(320, 200));
        }
        // A converted file an editor saved with CR alone at each line end.
        QByteArray crOnly = stepSequence("10:00:00", 3600000);
        // Every line end is replaced, those of the header too, so the whole file has to be split
        // on CR alone.
        crOnly.replace("\r\n", "\r");
        const QString crPng = m_dir.filePath(QStringLiteral("cr.png"));
        const Run cr = runPlot({write("cr.csv", crOnly), "--png", crPng, "--size", "320x200"});
        QCOMPARE(cr.exitCode, 0);
        QCOMPARE(cr.err, QString());
        QCOMPARE(QImage(crPng).size(), QSize(320, 200));

        const QString unknown = m_dir.filePath(QStringLiteral("chart.xyz"));
        const Run refused = runPlot({csv, "--png", unknown});
        // The converted file is good, so the refusal comes from the output's name alone and counts
        // as a usage error.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("le format d'image « .xyz » ne peut pas être écrit")),
                 qPrintable(refused.err));
        QVERIFY(!QFile::exists(unknown));
    }

#ifdef Q_OS_UNIX
    // A disk with 4 KiB left: exit 1 with the file named and the reason in
    // French, the earlier file as it was, no piece of the new one beside it.
    // A device is written in place and its failure told the same way.
    void fullDiskFailsAndLeavesNothing()
    {
        const QString csv = write("full.csv", stepSequence("10:00:00", 3600000));
        const QString folder = m_dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(folder));
        for (const char* option : {"--png", "--pdf"}) {
            const QString out = QDir(folder).filePath(QStringLiteral("chart.") + QString(option).mid(2));
            test::writeFixture(out, "earlier");
            // Declared outside the block so that the result outlives the limit, which is gone
            // before the checks read and write files of their own.
            Run run;
            {
                test::FileSizeLimit full(4096);
                QVERIFY(full.isSet());
                run = runPlot({csv, option, out});
            }
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QString());
            QVERIFY2(run.err.startsWith(QStringLiteral("kavorn : L'écriture du fichier « %1 » a échoué : ")
                                            .arg(QDir::toNativeSeparators(out))),
                     qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("disque plein ?")), qPrintable(run.err));
            QCOMPARE(read(out), QByteArray("earlier"));
            // Hidden files are listed too, since a temporary file could have a name starting with
            // a dot.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(out).fileName()});
            // The folder must be empty again for the second option, or its listing would show
            // chart.png beside chart.pdf.
            QVERIFY(QFile::remove(out));
        }
        // Linux has this device, where every write fails for lack of space; other Unix systems may
        // not, and the test then ends here.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            return;
        for (const char* option : {"--png", "--pdf"}) {
            const Run run = runPlot({csv, option, "/dev/full"});
            QCOMPARE(run.exitCode, 1);
            // Compared whole, so nothing else may be printed. The reason differs from the one
            // above because a size limit and a full device are different errors to the system.
            QCOMPARE(run.err, QStringLiteral("kavorn : L'écriture du fichier « /dev/full » a échoué : il n'y a plus de "
                                             "place sur le disque.\n"));
            // Writing aside and renaming would have put a regular file in the device's place.
            QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
        }
    }
#endif

    void unwritableOutputs()
    {
        const QString csv = write("ok.csv", stepSequence("10:00:00", 3600000));
        for (const char* option : {"--png", "--pdf"}) {
            const QString out = m_dir.filePath(QStringLiteral("no/such/folder/chart.") + QString(option).mid(2));
            const Run run = runPlot({csv, option, out});
            // A folder that does not exist is found out only when writing, so the code is 1; the
            // missing value below is seen by the parser and gives 2.
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.err,
                     QStringLiteral("kavorn : Impossible de créer le fichier « %1 » : ce fichier ou ce dossier "
                                    "n'existe pas.\n")
                         .arg(QDir::toNativeSeparators(out)));
        }
        const Run usage = runPlot({csv, "--png"});
        QCOMPARE(usage.exitCode, 2);
        QVERIFY2(usage.err.contains(QStringLiteral("kavorn : il manque une valeur après « --png »")),
                 qPrintable(usage.err));
        const Run help = runPlot({"--help"});
        QCOMPARE(help.exitCode, 0);
        // The help was asked for, so it goes to standard output and not to the error stream.
        QVERIFY(help.out.startsWith(QStringLiteral("Utilisation : kavorn --plot")));
    }
};

// Makes the application object that the viewer windows need, then runs the private slots in the
// order they are declared. The .moc file is included because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestPlotCommand)
#include "test_plot_command.moc"
